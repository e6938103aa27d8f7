// How a picture sits in a view: zoom (given, fit, fill), rotation (given or
// chosen from the shapes of view and picture), scroll position, and the two
// rectangles the drawing maps onto each other. Touches no pixels.
#pragma once

#include <cstdint>

#include "platform/kernel/types.h"

// Layout flags; the renderer's draw call passes the same word.
constexpr DWORD IMGVIEW_FIT = 0x01;
constexpr DWORD IMGVIEW_FILL = 0x02;
constexpr DWORD IMGVIEW_AUTO_ROTATE_90 = 0x04;
constexpr DWORD IMGVIEW_AUTO_ROTATE_270 = 0x08;
constexpr DWORD IMGVIEW_TURN_FURTHER = 0x10;
constexpr DWORD IMGVIEW_SMOOTH = 0x20;

// Zoom requests besides positive factors.
constexpr double IMGVIEW_ZOOM_FIT = -1.0;
constexpr double IMGVIEW_ZOOM_FILL = -2.0;

// The anchor asking for a centred view.
constexpr POINT CENTER_MARKER = {0xFFFF, 0xFFFF};

// -359..-2 get 360 added; -1 and 0..359 stay; others keep the remainder of 360 with their sign.
int NormalizeAngle(int angle);
// The rectangle's top-left corner after a picture of size (width, height) is turned.
POINT RotatedOrigin(const RECT& rect, int width, int height, int angle);

class ImgViewLayout {
 public:
  // Fills every layout field from a picture of width x height. position:
  // requested scroll position, or null for the stored anchor; visible: the
  // part of the picture to show, or null for all of it.
  void ComputeLayout(int width, int height, double requestedZoom, int requestedRotation, const POINT* position,
                     const RECT* visible, DWORD flags);
  // Clamps position as a layout with the current zoom and rotation would.
  void ClampScrollPosition(POINT* position, const RECT* visible, int width, int height) const;

  // The view rectangle; the surface rectangle unless a caller sets it.
  RECT clientRect{0, 0, 0, 0};
  int marginX = 0;
  int marginY = 0;
  double zoom = 0.0;
  double baseZoom = 1.0;
  int rotation = 0;
  POINT scroll{0, 0};
  POINT anchor = CENTER_MARKER;
  int centred = 1;
  RECT destination{0, 0, 0, 0};
  RECT source{0, 0, 0, 0};

 private:
  struct Extent {
    int width, height;
  };
  Extent ClientSize() const;
  POINT ScrollFromAnchor(POINT anchorPoint, Extent client, const RECT& visible) const;
  POINT AnchorFromSource(int width, int height) const;
};
