// SelectionTracker: a rubber-band rectangle over a window's contents, moved
// by its inside and resized by eight handles. The frame and the handles are
// drawn by inverting pixels, so drawing the same figure again removes it.
#pragma once

#include "platform/kernel/types.h"
#include "platform/user/queue.h"

// The normalised rectangle whose figure is on the screen now; all zero when
// none is. Shared by every tracker: only one figure is shown at a time.
extern RECT LastDrawnRect;

// Flag bits.
constexpr int kTrackInvertFrame = 0x1;     // frame by R2_NOT rectangle (without kTrackFocusFrame)
constexpr int kTrackFocusFrame = 0x2;      // frame by DrawFocusRect
constexpr int kTrackMovable = 0x1000000;   // a hit inside moves the rectangle
constexpr int kTrackHandles = 0x2000000;   // handles drawn and hit-tested
constexpr int kTrackCentreIcon = 0x4000000;  // icon 781 in the middle (with kTrackMovable)
constexpr int kTrackCornersOnly = 0x8000000;  // no side handles; corners move diagonally

// Handle codes of HitTest.
constexpr int kHitNone = -1;
constexpr int kHitTopLeft = 0;
constexpr int kHitTopRight = 1;
constexpr int kHitBottomRight = 2;
constexpr int kHitBottomLeft = 3;
constexpr int kHitTop = 4;
constexpr int kHitRight = 5;
constexpr int kHitBottom = 6;
constexpr int kHitLeft = 7;
constexpr int kHitInside = 8;

constexpr int kTrackerIconId = 781;

class SelectionTracker {
 public:
  // Movable, handles and a focus-rectangle frame, empty rectangle.
  SelectionTracker();
  SelectionTracker(const RECT& rect, int flags);
  SelectionTracker(const SelectionTracker&) = delete;
  SelectionTracker& operator=(const SelectionTracker&) = delete;
  virtual ~SelectionTracker();

  int HitTest(int x, int y) const;
  // A drag that started with the stylus at (x, y) in the window's client
  // coordinates; 1 when the rectangle ends up different.
  int Track(HWND window, int x, int y, BOOL allowInverted);
  void DrawFrame(HDC dc, BOOL erase);
  void DrawOnWindow(HWND window, BOOL erase);
  // Moves the figure on the screen to the current rectangle.
  void Redraw(HWND window, HDC dc);
  static void NormalizeRect(RECT* rect);
  void GetNormalizedRect(RECT* out) const;

  HICON icon = nullptr;
  int handlesShown = 1;  // 0 while a drag is in progress
  int stop = 0;          // set (e.g. from OnChange) to end a drag
  RECT rect{};           // client coordinates; may be reversed during a drag
  RECT bounds{};         // limits of the edges; a pair of equal limits is no limit
  int minWidth;
  int minHeight;
  int flags;
  int handleRadius;
  HWND hiddenWindow = nullptr;  // hidden while the figure is drawn

 protected:
  // Each change of the rectangle during a drag; final is 1 for the change
  // made when the stylus is lifted.
  virtual void OnChange(const RECT* previous, int final);

 private:
  bool Near(int x, int y, int px, int py) const;
  void DrawFigure(HDC dc, const RECT& figure, BOOL erase) const;
  void DrawHandles(HDC dc, const RECT& figure) const;
  void DrawCentreIcon(HDC dc, const RECT& figure) const;
  // One message of a drag; false when the drag ends with it.
  bool TrackMessage(const MSG& msg, HWND window, HDC dc, int code, POINT* last, SIZE size, BOOL allowInverted);
  void DragStep(const MSG& msg, HWND window, HDC dc, int code, POINT* last, SIZE size, BOOL allowInverted);
};

// What a drag by (dx, dy) of the handle code does to the rectangle, whose
// width and height at the start of the drag are given.
void ApplyDrag(int code, RECT* rect, const RECT& bounds, int dx, int dy, int width, int height,
               BOOL allowInverted, BOOL cornersOnly);
