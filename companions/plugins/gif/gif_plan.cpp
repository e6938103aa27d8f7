/*
 * Walks a GIF once, skipping the pixels, to learn its size, its frame count and whether one table
 * can serve every composed picture. PlanGif drives the walk and hands each descriptor to Note,
 * which gathers facts in a Survey; Decide turns these into the plan after the last frame. The walk
 * uses up the file's records, so decoding has to start from a fresh position.
 */
#include "companions/plugins/gif/gif_plan.h"

#include <algorithm>

namespace {

constexpr DWORD kWhite = 0xFFFFFF;

struct Survey {
  DWORD first[256] = {};
  int firstCount = 0;
  bool sameTable = true;
  bool sameTransparency = true;
  int transparent = NO_TRANSPARENT_COLOR;
  bool uncovers = false;  // some screen shows neither a frame's pixel nor a colour of the table
};

bool CoversScreen(const GifFrame& f, const GifPlan& plan) {
  return f.left == 0 && f.top == 0 && f.width >= plan.width && f.height >= plan.height;
}

// The first frame sets the reference table and transparency; later frames can only clear the two
// flags, never set them again. Only the first frame is tested for covering the screen, since later
// ones are drawn over what is already there.
void Note(const GifFrame& f, int index, GifPlan* plan, Survey* s) {
  DWORD table[256];
  const int count = TableColors(f.colors, table);
  if (index == 0) {
    std::copy_n(table, count, s->first);
    s->firstCount = count;
    s->transparent = f.transparent;
    s->uncovers = !CoversScreen(f, *plan);
    plan->storedBits = f.colors ? f.colors->BitsPerPixel : 8;
    plan->interlaced = f.interlaced;
  } else {
    s->sameTable = s->sameTable && count == s->firstCount && std::equal(table, table + count, s->first);
    s->sameTransparency = s->sameTransparency && f.transparent == s->transparent;
  }
}

void Decide(const Survey& s, GifPlan* plan) {
  // A transparent index beyond the table has no entry to stand for clear screen, so such a file is
  // not indexed: with 16 colours, index 15 passes and 16 doesn't. Without a transparent index, the
  // screen must never be uncovered.
  const bool transparent = s.transparent != NO_TRANSPARENT_COLOR && s.transparent < s.firstCount;
  plan->indexed = s.sameTable && s.sameTransparency && (transparent || !s.uncovers) &&
                  (s.transparent == NO_TRANSPARENT_COLOR || transparent);
  if (!plan->indexed) return;
  // Indices past a short table show black, as they do in colour.
  std::copy_n(s.first, s.firstCount, plan->colors);
  plan->colorCount = 256;
  if (transparent) {
    plan->clearIndex = static_cast<BYTE>(s.transparent);
    plan->colors[s.transparent] = kWhite;
  }
}

}  // namespace

int TableColors(const ColorMapObject* table, DWORD* out) {
  if (!table || !table->Colors || table->ColorCount <= 0) {
    // Each step raises all three channels by one, so entry 128 is 0x808080.
    for (DWORD i = 0; i < 256; ++i) out[i] = i * 0x010101;
    return 256;
  }
  const int count = std::min(table->ColorCount, 256);
  for (int i = 0; i < count; ++i) {
    const GifColorType& c = table->Colors[i];
    out[i] = (DWORD{c.Red} << 16) | (DWORD{c.Green} << 8) | c.Blue;
  }
  return count;
}

ImgError PlanGif(GifFile& file, GifPlan* plan) {
  *plan = GifPlan{};
  plan->width = file.ScreenWidth();
  plan->height = file.ScreenHeight();
  // The product is taken in 64 bits because int could overflow. At three bytes per pixel, 10000 x
  // 10000 needs 300,000,000 bytes and is over the limit of 268,435,456.
  if (std::int64_t{plan->width} * plan->height * 3 > kMostGifCanvasBytes) return IMGERR_NO_MEMORY;
  Survey survey;
  int previousDisposal = DISPOSAL_UNSPECIFIED;
  for (;;) {
    GifFrame frame;
    const GifStep step = file.NextFrame(&frame);
    if (step == GifStep::End) break;
    // A file cut after its last frame still shows every frame.
    if (step == GifStep::Failed && plan->frameCount > 0 && file.Ended()) break;
    if (step == GifStep::Failed) return file.Ended() ? IMGERR_READ_FAILED : IMGERR_CORRUPT;
    // A disposal takes effect when the next frame is drawn: clearing, or
    // restoring the empty screen from before the first frame, uncovers it.
    if (previousDisposal == DISPOSE_BACKGROUND || (plan->frameCount == 1 && previousDisposal == DISPOSE_PREVIOUS)) {
      survey.uncovers = true;
    }
    // Must come before frameCount goes up, since an index of 0 marks the first frame.
    Note(frame, plan->frameCount, plan, &survey);
    previousDisposal = frame.disposal;
    if (!file.SkipPixels()) return file.Ended() ? IMGERR_READ_FAILED : IMGERR_CORRUPT;
    ++plan->frameCount;
  }
  if (plan->frameCount == 0) return IMGERR_CORRUPT;
  Decide(survey, plan);
  return IMGERR_OK;
}
