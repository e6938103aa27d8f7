/*
 * Works out which part of a picture is shown and where it lands in the client area. ComputeLayout
 * settles rotation first, then zoom, then scroll, because each step uses the one before, and
 * finally fills the destination and source rectangles axis by axis. Source is in turned
 * coordinates, while anchor is a point of the unturned picture; ScrollFromAnchor and
 * AnchorFromSource convert between the two. The stored anchor carries the view's middle from one
 * layout to the next.
 */
#include "imaging/processing/img_view_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Half away from zero; values without an integer form give 0 or the nearest limit.
int Round(double value) {
  // NaN fails both limit tests below and would reach the cast, which has no defined result for it.
  if (std::isnan(value)) return 0;
  const double r = std::round(value);
  if (r >= INT_MAX) return INT_MAX;
  if (r <= INT_MIN) return INT_MIN;
  return static_cast<int>(r);
}

bool IsQuarter(int rotation) { return rotation == 90 || rotation == -270; }
bool IsHalf(int rotation) { return rotation == 180 || rotation == -180; }
bool IsThreeQuarters(int rotation) { return rotation == 270 || rotation == -90; }

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// The part of the picture to lay out: visible when it has an area, its far
// sides held to the picture and its near sides raised to 0.
RECT VisiblePart(const RECT* visible, int width, int height) {
  RECT whole{0, 0, width, height};
  if (visible == nullptr || visible->right - visible->left <= 0 || visible->bottom - visible->top <= 0) return whole;
  RECT v = *visible;
  v.right = std::min<LONG>(v.right, width);
  v.bottom = std::min<LONG>(v.bottom, height);
  v.left = std::max<LONG>(v.left, 0);
  v.top = std::max<LONG>(v.top, 0);
  // A rectangle that lies wholly outside the picture is empty after clamping and counts as no
  // restriction.
  if (v.right <= v.left || v.bottom <= v.top) return whole;
  return v;
}

// Scroll is the picture's near edge relative to the client, so it is 0 or negative when the
// picture is larger. Client 800 and zoomed 1000 allow -200 to 0; zoomed 600 is centred at 100
// whatever was asked.
int ClampAxis(int position, int client, int zoomed) {
  if (zoomed <= client) return (client - zoomed) / 2;
  if (position > 0) return 0;
  if (position < client - zoomed) return client - zoomed;
  return position;
}

// One axis of the rectangles: a picture narrower than the client is centred
// whole; a wider one shows the part the scroll position uncovers.
void LayOutAxis(int client, int zoomed, int origin, int visible, int scroll, double inverse, LONG* destinationNear,
                LONG* destinationFar, LONG* sourceNear, LONG* sourceFar) {
  // With client 800, a visible length of 500 at zoom 2 (zoomed 1000), origin 0 and scroll -100,
  // the source runs from 50 to 450. An exact fit also takes the second branch, with scroll 0.
  if (client > zoomed) {
    *destinationNear += (client - zoomed + 1) / 2;
    *destinationFar = *destinationNear + zoomed;
    *sourceNear = origin;
    *sourceFar = origin + visible;
  } else {
    *sourceNear = Round(-scroll * inverse) + origin;
    *sourceFar = std::min(*sourceNear + Round(client * inverse), origin + visible);
    *destinationFar = *destinationNear + client;
  }
}

}  // namespace

// Leaves -1 as it is, since ComputeLayout reads it as no rotation. Other angles from -359 to -2
// become positive; beyond a full turn the remainder keeps its sign, so -450 gives -90.
int NormalizeAngle(int angle) {
  if (angle >= -359 && angle <= -2) return angle + 360;
  if (angle >= -1 && angle <= 359) return angle;
  return angle % 360;
}

// The top left corner of rect once the whole picture is turned. For a picture 100 wide and rect
// left 10, top 5, right 40, bottom 25, a 90 degree turn gives x = 5 and y = 100 - 40 = 60.
POINT RotatedOrigin(const RECT& rect, int width, int height, int angle) {
  if (IsQuarter(angle)) return {rect.top, width - rect.right};
  if (IsHalf(angle)) return {width - rect.right, height - rect.bottom};
  if (IsThreeQuarters(angle)) return {height - rect.bottom, rect.left};
  return {rect.left, rect.top};
}

ImgViewLayout::Extent ImgViewLayout::ClientSize() const {
  return {clientRect.right - clientRect.left - 2 * marginX, clientRect.bottom - clientRect.top - 2 * marginY};
}

// Finds the scroll that puts the anchor in the middle of the client. The four distances run from
// the anchor to the sides of the visible part, in zoomed pixels; the rotation decides which side
// ends up left and which on top. With client width 800, zoom 2 and an anchor 300 from the left, x
// is 400 - 600 = -200.
POINT ImgViewLayout::ScrollFromAnchor(POINT a, Extent client, const RECT& v) const {
  const double hx = client.width * 0.5;
  const double hy = client.height * 0.5;
  const double dl = (a.x - v.left) * zoom;
  const double dt = (a.y - v.top) * zoom;
  const double dr = (v.right - a.x) * zoom;
  const double db = (v.bottom - a.y) * zoom;
  if (IsQuarter(rotation)) return {Round(hx - dt), Round(hy - dr)};
  if (IsHalf(rotation)) return {Round(hx - dr), Round(hy - db)};
  if (IsThreeQuarters(rotation)) return {Round(hx - db), Round(hy - dl)};
  return {Round(hx - dl), Round(hy - dt)};
}

// Takes the middle of source and turns it back into coordinates of the unturned picture, the form
// ScrollFromAnchor expects.
POINT ImgViewLayout::AnchorFromSource(int width, int height) const {
  const RECT& s = source;
  const int halfWidth = (s.right - s.left) / 2;
  const int halfHeight = (s.bottom - s.top) / 2;
  if (IsQuarter(rotation)) return {width - s.bottom + halfHeight, s.left + halfWidth};
  if (IsHalf(rotation)) return {width - s.right + halfWidth, height - s.bottom + halfHeight};
  if (IsThreeQuarters(rotation)) return {s.top + halfHeight, height - s.right + halfWidth};
  return {s.left + halfWidth, s.top + halfHeight};
}

void ImgViewLayout::ComputeLayout(int width, int height, double requestedZoom, int requestedRotation,
                                  const POINT* position, const RECT* visible, DWORD flags) {
  const POINT requested = position ? *position : anchor;
  const RECT v = VisiblePart(visible, width, height);
  zoom = requestedZoom > 0 ? requestedZoom * baseZoom : requestedZoom;
  rotation = requestedRotation;
  const Extent client = ClientSize();
  const int vw0 = v.right - v.left;
  const int vh0 = v.bottom - v.top;
  if (flags & (IMGVIEW_AUTO_ROTATE_90 | IMGVIEW_AUTO_ROTATE_270)) {
    // Turns only when client and picture differ in orientation: a 300 by 400 picture in an 800 by
    // 600 client is turned, a square one is not. The requested rotation is ignored in this mode.
    const bool turn = client.width >= client.height ? vw0 < vh0 : vw0 > vh0;
    rotation = turn ? ((flags & IMGVIEW_AUTO_ROTATE_90) ? 90 : 270) : 0;
  } else if (flags & IMGVIEW_TURN_FURTHER) {
    rotation = NormalizeAngle(rotation + 90);
  } else if (rotation == -1) {
    rotation = 0;
  }
  // Without a position the stored anchor decides. If that is CENTER_MARKER, left by an earlier
  // centred request, the picture is centred again.
  bool useAnchor = position == nullptr;
  const bool centredRequest = SamePoint(requested, CENTER_MARKER);
  if (centredRequest) {
    centred = 1;
    useAnchor = true;
    anchor = {(v.left + v.right) / 2, (v.top + v.bottom) / 2};
  } else {
    centred = 0;
    scroll = requested;
  }
  const POINT origin = RotatedOrigin(v, width, height, rotation);
  const bool swapped = rotation % 180 != 0;
  const int vw = swapped ? vh0 : vw0;
  const int vh = swapped ? vw0 : vh0;
  const double rx = static_cast<double>(client.width) / vw;
  const double ry = static_cast<double>(client.height) / vh;
  // Compares the raw request, as zoom may already be multiplied by baseZoom. Both modes stop at
  // 1.0 and so never enlarge: 1600 by 900 in 800 by 600 gives ratios 0.5 and 0.667, of which fit
  // takes the smaller and fill the larger.
  if (requestedZoom == IMGVIEW_ZOOM_FIT || (flags & IMGVIEW_FIT)) {
    zoom = std::min(1.0, std::min(rx, ry));
  } else if (requestedZoom == IMGVIEW_ZOOM_FILL || (flags & IMGVIEW_FILL)) {
    zoom = std::min(1.0, std::max(rx, ry));
  } else if (zoom < 0) {
    zoom = 1.0;
  }
  const int zw = Round(vw * zoom);
  const int zh = Round(vh * zoom);
  // Needs the final zoom and rotation, and comes before the clamp because an anchor near an edge
  // can ask for a scroll out of range.
  if (useAnchor) scroll = ScrollFromAnchor(anchor, client, v);
  scroll.x = ClampAxis(scroll.x, client.width, zw);
  scroll.y = ClampAxis(scroll.y, client.height, zh);
  // The near sides start at the margins and LayOutAxis adds the centring gap to them; it replaces
  // the far sides in both branches.
  destination = {marginX, marginY, marginX + (clientRect.right - clientRect.left),
                 marginY + (clientRect.bottom - clientRect.top)};
  const double inverse = 1 / zoom;
  LayOutAxis(client.width, zw, origin.x, vw, scroll.x, inverse, &destination.left, &destination.right, &source.left,
             &source.right);
  LayOutAxis(client.height, zh, origin.y, vh, scroll.y, inverse, &destination.top, &destination.bottom, &source.top,
             &source.bottom);
  if (centredRequest) {
    // Storing the marker rather than the computed middle keeps later layouts centred even if the
    // visible part changes. A layout made from the stored anchor leaves it untouched, so rounding
    // does not build up over repeated calls.
    anchor = CENTER_MARKER;
  } else if (position != nullptr) {
    anchor = AnchorFromSource(width, height);
  }
}

// Applies the same limits as ComputeLayout, using the rotation and zoom it last stored, and
// changes only the caller's point.
void ImgViewLayout::ClampScrollPosition(POINT* position, const RECT* visible, int width, int height) const {
  const Extent client = ClientSize();
  const RECT v = VisiblePart(visible, width, height);
  const bool swapped = rotation % 180 != 0;
  const int vw = swapped ? v.bottom - v.top : v.right - v.left;
  const int vh = swapped ? v.right - v.left : v.bottom - v.top;
  position->x = ClampAxis(position->x, client.width, Round(vw * zoom));
  position->y = ClampAxis(position->y, client.height, Round(vh * zoom));
}
