#include "ui/hex_window.h"

// Minimal bodies; the map view proper replaces them.
HexWindow::~HexWindow() = default;
void HexWindow::DrawArrow() {}
void HexWindow::ClearRouteMarkers() {}
void HexWindow::PlaceArrow(MapChipObject*) {}
