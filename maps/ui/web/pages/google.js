// The Google Maps page: loads the Maps JavaScript API with the user's key in
// Traditional Chinese, then shows the day's markers (every one clickable, those
// between the interval points hidden) and the route of two-point lines in the
// speed colours. The window drives it through vdrMap; marker clicks and zoom
// changes go back over the web channel.
"use strict";
var vdrMap = (function () {
    var params = new URLSearchParams(window.location.search);
    var bridge = null;
    var map = null;
    var info = null;
    var markers = [];
    var lines = [];
    var loaded = false;
    var authFailed = false;

    function tellReady() {
        if (bridge && map) bridge.pageReady();
    }

    // Called by the Maps script once it has loaded.
    window.vdrGoogleLoaded = function () {
        map = new google.maps.Map(document.getElementById("map"), {
            center: { lat: Number(params.get("lat")), lng: Number(params.get("lon")) },
            zoom: Number(params.get("zoom"))
        });
        info = new google.maps.InfoWindow();
        map.addListener("zoom_changed", function () {
            if (bridge) bridge.zoomChanged(map.getZoom());
        });
        loaded = true;
        tellReady();
    };
    // Called by the Maps script when the key is refused.
    window.gm_authFailure = function () { authFailed = true; };

    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.vdr;
        tellReady();
    });

    var script = document.createElement("script");
    script.src = params.get("script") + "?key=" + encodeURIComponent(params.get("key") || "") +
        "&language=zh-TW&callback=vdrGoogleLoaded";
    script.async = true;
    document.head.appendChild(script);

    function clicked(index, button) {
        return function (event) {
            if (bridge) bridge.markerClicked(index, event.latLng.lat(), event.latLng.lng(), button);
        };
    }

    return {
        // list: [{label, lat, lon, minute, visible}]; the z-index is the minute.
        setMarkers: function (list) {
            for (var i = 0; i < markers.length; i++) markers[i].setMap(null);
            markers = [];
            for (var j = 0; j < list.length; j++) {
                var m = list[j];
                var marker = new google.maps.Marker({
                    position: { lat: m.lat, lng: m.lon },
                    map: map,
                    title: m.label,
                    label: m.label,
                    draggable: false,
                    clickable: true,
                    visible: m.visible,
                    zIndex: m.minute,
                    animation: google.maps.Animation.DROP
                });
                marker.addListener("click", clicked(j, 1));
                marker.addListener("rightclick", clicked(j, 2));
                markers.push(marker);
            }
        },
        // segments: [[lat1, lon1, lat2, lon2, "#rrggbb"], ...]
        setRoute: function (segments) {
            for (var i = 0; i < lines.length; i++) lines[i].setMap(null);
            lines = [];
            for (var j = 0; j < segments.length; j++) {
                var s = segments[j];
                lines.push(new google.maps.Polyline({
                    path: [{ lat: s[0], lng: s[1] }, { lat: s[2], lng: s[3] }],
                    strokeColor: s[4],
                    strokeWeight: 6,
                    map: map
                }));
            }
        },
        openInfo: function (index, html) {
            if (index < 0 || index >= markers.length) return;
            info.setContent(html);
            info.open(map, markers[index]);
        },
        // What the page shows, for checks.
        state: function () {
            var visible = 0;
            for (var i = 0; i < markers.length; i++) if (markers[i].getVisible()) visible++;
            return {
                loaded: loaded,
                authFailed: authFailed,
                script: script.src,
                markers: markers.length,
                visible: visible,
                lines: lines.length,
                zoom: map ? map.getZoom() : 0
            };
        },
        markerAt: function (index) { return markers[index]; },
        lineAt: function (index) { return lines[index]; },
        infoWindow: function () { return info; },
        map: function () { return map; }
    };
})();
