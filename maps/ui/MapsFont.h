#pragma once
// The font of the map windows and the key dialog: "微軟正黑體" 12 pt, with the
// usual fallbacks for systems without it.
#include <QFont>

inline QFont MapsFont() {
    QFont font;
    font.setFamilies({QStringLiteral("微軟正黑體"), QStringLiteral("Microsoft JhengHei"),
                      QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans TC")});
    font.setPointSize(12);
    return font;
}
