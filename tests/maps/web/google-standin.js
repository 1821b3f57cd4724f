// A stand-in for the Google Maps JavaScript API with just what the map page
// uses: a map with a zoom level, markers, polylines, an info window and event
// listeners. Objects keep their options so that a test can read them back, and
// fire(name, event) runs their listeners as a user's action would.
(function () {
    function Evented() { this.listeners = {}; }
    Evented.prototype.addListener = function (name, f) {
        (this.listeners[name] = this.listeners[name] || []).push(f);
        return { remove: function () {} };
    };
    Evented.prototype.fire = function (name, event) {
        var list = this.listeners[name] || [];
        for (var i = 0; i < list.length; i++) list[i](event);
    };

    function LatLng(lat, lng) { this._lat = lat; this._lng = lng; }
    LatLng.prototype.lat = function () { return this._lat; };
    LatLng.prototype.lng = function () { return this._lng; };

    function Map(element, options) {
        Evented.call(this);
        this.element = element;
        this.center = options.center;
        this.zoom = options.zoom;
    }
    Map.prototype = Object.create(Evented.prototype);
    Map.prototype.getZoom = function () { return this.zoom; };
    Map.prototype.setZoom = function (z) { this.zoom = z; this.fire("zoom_changed"); };

    function Marker(options) {
        Evented.call(this);
        this.options = options;
        this.map = options.map;
    }
    Marker.prototype = Object.create(Evented.prototype);
    Marker.prototype.setMap = function (m) { this.map = m; };
    Marker.prototype.getVisible = function () { return this.options.visible !== false; };
    Marker.prototype.getTitle = function () { return this.options.title; };
    Marker.prototype.getZIndex = function () { return this.options.zIndex; };
    // A click of the user on the marker.
    Marker.prototype.click = function (name) {
        var p = this.options.position;
        this.fire(name || "click", { latLng: new LatLng(p.lat, p.lng) });
    };

    function Polyline(options) { this.options = options; this.map = options.map; }
    Polyline.prototype.setMap = function (m) { this.map = m; };

    function InfoWindow() { this.content = ""; this.anchor = null; }
    InfoWindow.prototype.setContent = function (c) { this.content = c; };
    InfoWindow.prototype.open = function (map, anchor) { this.anchor = anchor; };

    window.google = { maps: { Map: Map, Marker: Marker, Polyline: Polyline, InfoWindow: InfoWindow,
                              LatLng: LatLng, Animation: { DROP: 2 } } };
    window.googleStandInScript = document.currentScript ? document.currentScript.src : "";
    var callback = new URL(window.googleStandInScript).searchParams.get("callback");
    setTimeout(function () { window[callback](); }, 0);
})();
