import QtQuick

// ./dev shot tools/shot/pages/shared_views_dark.qml OUT.png 1100x1360
SharedViewsGallery { dark: true }
