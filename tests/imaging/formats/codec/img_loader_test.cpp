// The decoding sink of the codec base class, through a codec that exposes it.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/formats/codec/img_loader.h"

namespace {

// Drives the decoding half of ImgLoader through a codec that does no decoding itself and
// re-exports the base members the tests need. A test hands BeginDecode an image and options, asks
// one of the Allocate calls for pixels, may shrink them with FitDecoded, and lets EndDecode settle
// the result code and who keeps the pixels. Load only counts its calls, which shows whether
// LoadFrame reached it. The allocator set by SetMemAlloc and the abort request outlive a single
// codec, so tests that replace the allocator put the default back before they end.
class SinkCodec final : public ImgLoader {
 public:
  ImgError Load(ImgStream*, ImgBits*, ImgLoadOptions*) override { return ++loads, IMGERR_OK; }
  int ReadInfo(ImgStream*, ImgBits*, ImgLoadOptions*) override { return 0; }

  using ImgLoader::AllocateForDepth;
  using ImgLoader::AllocateReduced;
  using ImgLoader::AllocateTarget;
  using ImgLoader::BeginDecode;
  using ImgLoader::EndDecode;
  using ImgLoader::FitDecoded;
  using ImgLoader::minHeight;
  using ImgLoader::minWidth;
  using ImgLoader::options;
  using ImgLoader::Progress;
  using ImgLoader::smallTarget;
  using ImgLoader::target;
  int loads = 0;
};

// Owns one image for a test: Reset makes the fields valid before BeginDecode sees them, and the
// destructor frees whatever pixels EndDecode left. Width, Height and Depth read through the
// header, so call them only after an allocation has succeeded.
struct Target {
  ImgBits bits;
  Target() { bits.Reset(); }
  ~Target() { bits.ReleasePixels(); }
  int Width() const { return bits.header->biWidth; }
  int Height() const { return bits.header->biHeight; }
  int Depth() const { return bits.header->biBitCount; }
};

// Starts from the defaults so that the size field and everything a test does not name hold valid
// values.
ImgLoadOptions Options(DWORD flags, LONG width = 0, LONG height = 0) {
  ImgLoadOptions o = DefaultLoadOptions();
  o.flags = flags;
  o.width = width;
  o.height = height;
  return o;
}

// The result covers the box instead of fitting inside it: the larger of the two ratios is used.
// 1000x500 in 200x200 has ratios 0.2 and 0.4, and 0.4 gives 400x200. 3840x2160 in 320x240 takes
// 240/2160, and 426.7 rounds to 427. In 900x900 the larger ratio is 1.8, and since nothing is
// enlarged the size stays.
TEST(FitSize, ReducesOnlyByMoreThanTwentyPercent) {
  struct Case {
    int w, h, tw, th, ew, eh;
  } cases[] = {{1000, 500, 200, 200, 400, 200}, {1000, 500, 900, 900, 1000, 500}, {3840, 2160, 320, 240, 427, 240},
               {500, 1000, 240, 320, 240, 480}, {100, 100, 100, 100, 100, 100}};
  for (const Case& c : cases) {
    FittedSize s = ImgLoader::FitSize(c.w, c.h, c.tw, c.th);
    EXPECT_EQ(s.width, c.ew) << c.w << "x" << c.h << " in " << c.tw << "x" << c.th;
    EXPECT_EQ(s.height, c.eh) << c.w << "x" << c.h << " in " << c.tw << "x" << c.th;
  }
}

// Negative sizes lose their sign, and IMGOPT_LARGE_THUMB doubles them. The small mark is judged on
// the size before doubling: 100x80 becomes 200x160 and still counts as small, while 161x100
// without the flag does not. A size of 0x0 means no request and is not small.
TEST(BeginDecode, SmallTargets) {
  struct Case {
    DWORD flags;
    LONG w, h;
    LONG ew, eh;
    BYTE small;
  } cases[] = {{0, -80, -60, 80, 60, 1},  {IMGOPT_LARGE_THUMB, -80, -60, 160, 120, 1}, {0, 161, 100, 161, 100, 0},
               {0, 160, 160, 160, 160, 1}, {IMGOPT_LARGE_THUMB, 100, 80, 200, 160, 1}, {0, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SinkCodec codec;
    Target t;
    ImgLoadOptions o = Options(c.flags, c.w, c.h);
    codec.BeginDecode(nullptr, &t.bits, &o, false, false);
    EXPECT_EQ(codec.options.width, c.ew);
    EXPECT_EQ(codec.options.height, c.eh);
    EXPECT_EQ(codec.smallTarget, c.small) << c.w << "x" << c.h;
  }
}

TEST(BeginDecode, ClearsTheCallersReservedWordUnlessTold) {
  SinkCodec codec;
  Target t;
  ImgLoadOptions o = Options(0);
  o.reserved1 = 9;
  codec.BeginDecode(nullptr, &t.bits, &o, true, false);
  EXPECT_EQ(o.reserved1, 9u);
  codec.BeginDecode(nullptr, &t.bits, &o, false, false);
  EXPECT_EQ(o.reserved1, 0u);
  // Set by hand to show that BeginDecode clears the minimum left by an earlier load; null options
  // still give a filled-in copy.
  codec.minWidth = 5;
  codec.BeginDecode(nullptr, &t.bits, nullptr, false, false);
  EXPECT_EQ(codec.options.size, sizeof(ImgLoadOptions));
  EXPECT_EQ(codec.minWidth, 0);
}

// Sources above 8 bits become 16-bit unless IMGOPT_TRUE_COLOR asks for 24; 8-bit and 1-bit sources
// keep their depth. origBitCount records the source depth whatever was allocated.
TEST(AllocateForDepth, DepthFromTheSource) {
  struct Case {
    int source;
    DWORD flags;
    int depth;
  } cases[] = {{32, 0, 16}, {32, IMGOPT_TRUE_COLOR, 24}, {24, 0, 16}, {16, 0, 16}, {8, 0, 8}, {1, 0, 1}};
  for (const Case& c : cases) {
    SinkCodec codec;
    Target t;
    ImgLoadOptions o = Options(c.flags);
    codec.BeginDecode(nullptr, &t.bits, &o, false, false);
    ASSERT_TRUE(codec.AllocateForDepth(20, 10, c.source, nullptr, 0));
    EXPECT_EQ(t.Depth(), c.depth) << c.source;
    EXPECT_EQ(t.bits.origBitCount, c.source);
  }
}

// The box is covered, so 1000x500 in 100x100 becomes 200x100. With IMGOPT_KEEP_BILEVEL a 1-bit
// source skips the fit and keeps its full width.
TEST(AllocateForDepth, FitReducesUnlessBilevelIsKept) {
  SinkCodec codec;
  Target t;
  ImgLoadOptions o = Options(IMGOPT_FIT | IMGOPT_KEEP_BILEVEL, 100, 100);
  codec.BeginDecode(nullptr, &t.bits, &o, false, false);
  ASSERT_TRUE(codec.AllocateForDepth(1000, 500, 8, nullptr, 0));
  EXPECT_EQ(t.Width(), 200);
  EXPECT_EQ(t.Height(), 100);
  ASSERT_TRUE(codec.AllocateForDepth(1000, 500, 1, nullptr, 0));
  EXPECT_EQ(t.Width(), 1000);
}

TEST(AllocateTarget, SameSizeAndDepthReusesTheBitmap) {
  SinkCodec codec;
  Target t;
  codec.BeginDecode(nullptr, &t.bits, nullptr, false, false);
  DWORD first[2] = {0x112233, 0x445566};
  ASSERT_TRUE(codec.AllocateTarget(8, 8, 8, first, 2));
  HBITMAP bitmap = t.bits.bitmap;
  void* pixels = t.bits.bits;
  // A reused bitmap must still take the new colours, or the second image would show with the first
  // one's palette. Entries are 0xRRGGBB, so the red of 0xDDEEFF is 0xDD.
  DWORD second[2] = {0xAABBCC, 0xDDEEFF};
  ASSERT_TRUE(codec.AllocateTarget(8, 8, 8, second, 2));
  EXPECT_EQ(t.bits.bitmap, bitmap);
  EXPECT_EQ(t.bits.bits, pixels);
  EXPECT_EQ(DibColors(t.bits.header)[1].rgbRed, 0xDD);
  ASSERT_TRUE(codec.AllocateTarget(8, 9, 8, second, 2));
  EXPECT_EQ(t.Height(), 9);
}

// Bitmaps larger than a limit cannot be had.
class LimitedAlloc final : public DefaultMemAlloc {
 public:
  explicit LimitedAlloc(LONG limit) : limit_(limit) {}
  BYTE CreateDib(DibDesc* out, LONG w, LONG h, int bits, const DWORD* e, int n) override {
    // The limit counts pixels, not bytes. The product is taken in 64 bits so that large sizes
    // cannot wrap below the limit, and the sign of a top-down height is dropped.
    if (static_cast<std::int64_t>(w) * (h < 0 ? -h : h) > limit_) {
      *out = DibDesc{};
      return 0;
    }
    return DefaultMemAlloc::CreateDib(out, w, h, bits, e, n);
  }

 private:
  std::int64_t limit_;
};

// With a limit of 120000 pixels, 1600x1200 and 800x600 (480000) are refused, and 400x300 fits
// exactly. The allocator is declared before the codec and the target, so it outlives both.
TEST(AllocateReduced, HalvesUntilItFitsAndMarksTheTarget) {
  LimitedAlloc limited(400 * 300);
  SetMemAlloc(&limited);
  SinkCodec codec;
  Target t;
  codec.BeginDecode(nullptr, &t.bits, nullptr, false, false);
  EXPECT_TRUE(codec.AllocateReduced(1600, 1200, 24, nullptr, 0));
  EXPECT_EQ(t.Width(), 400);
  EXPECT_EQ(t.Height(), 300);
  EXPECT_EQ(t.bits.flags, IMGBITS_DECODED_SMALLER);

  // Never below the codec's minimum.
  Target u;
  codec.BeginDecode(nullptr, &u.bits, nullptr, false, false);
  // The minimum is set after BeginDecode, which resets it to 0. Here 800x600 is still over the
  // limit and the next half, 400, is narrower than 500, so the search ends without a bitmap.
  codec.minWidth = 500;
  codec.minHeight = 100;
  EXPECT_FALSE(codec.AllocateReduced(1600, 1200, 24, nullptr, 0));

  // Without reduction the full size or nothing.
  Target v;
  ImgLoadOptions strict = Options(IMGOPT_NO_REDUCE);
  codec.BeginDecode(nullptr, &v.bits, &strict, false, false);
  EXPECT_FALSE(codec.AllocateForDepth(1600, 1200, 24, nullptr, 0));
  SetMemAlloc(nullptr);
}

// 2000x1000 is twice the limit; one halving gives 1000x500, which fits, and the image is marked as
// decoded smaller.
TEST(AllocateForDepth, HalfSizeWhenTheFullSizeCannotBeHad) {
  LimitedAlloc limited(1000 * 1000);
  SetMemAlloc(&limited);
  SinkCodec codec;
  Target t;
  codec.BeginDecode(nullptr, &t.bits, nullptr, false, false);
  EXPECT_TRUE(codec.AllocateForDepth(2000, 1000, 24, nullptr, 0));
  EXPECT_EQ(t.Width(), 1000);
  EXPECT_EQ(t.bits.flags, IMGBITS_DECODED_SMALLER);
  SetMemAlloc(nullptr);
}

// Counts the bitmaps asked for, to show a refusal comes before any.
class CountingAlloc final : public DefaultMemAlloc {
 public:
  BYTE CreateDib(DibDesc* out, LONG w, LONG h, int bits, const DWORD* e, int n) override {
    // Counted before the call, so a request that then fails is counted too.
    ++asked;
    return DefaultMemAlloc::CreateDib(out, w, h, bits, e, n);
  }
  int asked = 0;
};

// A maxPixels of 0 selects a built-in limit: 16384x16384 passes, one more column does not.
// 1761619460x3 is 5284858380 pixels, more than 32 bits hold. 11x-10 counts as 110, so a negative
// height cannot slip under a budget of 100.
TEST(PixelBudget, RefusedBeforeAnyBitmapIsAskedFor) {
  struct Case {
    DWORD maxPixels;
    int w, h;
    bool allowed;
  } cases[] = {{0, 16384, 16384, true},        {0, 16385, 16384, false},     {0, 1761619460, 3, false},
               {100, 10, 10, true},            {100, 10, 11, false},         {100, 11, -10, false},
               {kNoPixelLimit, 40000, 40000, true}};
  for (const Case& c : cases) {
    for (int way = 0; way < 3; ++way) {
      SCOPED_TRACE(testing::Message() << c.maxPixels << ": " << c.w << "x" << c.h << " way " << way);
      CountingAlloc counting;
      // A budget the allocator never sees: the bitmaps it is asked for stay tiny.
      LimitedAlloc tiny(1);
      // Allocation fails in both kinds of case, so the returned false cannot tell them apart. What
      // differs is the count of requests and the code from EndDecode.
      SetMemAlloc(c.allowed ? static_cast<MemAlloc*>(&tiny) : &counting);
      SinkCodec codec;
      Target t;
      // With reduction allowed, halving could shrink an allowed size down to what the tiny
      // allocator grants, and the expected failure would not be certain.
      ImgLoadOptions o = Options(IMGOPT_NO_REDUCE);
      o.maxPixels = c.maxPixels;
      codec.BeginDecode(nullptr, &t.bits, &o, false, false);
      const bool got = way == 0   ? codec.AllocateTarget(c.w, c.h, 24, nullptr, 0)
                       : way == 1 ? codec.AllocateReduced(c.w, c.h, 24, nullptr, 0)
                                  : codec.AllocateForDepth(c.w, c.h, 24, nullptr, 0);
      EXPECT_FALSE(got);
      if (!c.allowed) {
        EXPECT_EQ(counting.asked, 0);
      }
      // Over the budget the load says so; short of memory it says that.
      EXPECT_EQ(codec.EndDecode(IMGERR_NO_MEMORY), c.allowed ? IMGERR_NO_MEMORY : IMGERR_TOO_LARGE);
      SetMemAlloc(nullptr);
    }
  }
}

// 20x20 is 400 pixels, over the budget of 100. The next BeginDecode must forget both that budget
// and the refusal, or a good load would end in IMGERR_TOO_LARGE.
TEST(PixelBudget, OnlyTheCurrentLoadIsRefused) {
  SinkCodec codec;
  Target t;
  ImgLoadOptions o = Options(0);
  o.maxPixels = 100;
  codec.BeginDecode(nullptr, &t.bits, &o, false, false);
  EXPECT_FALSE(codec.AllocateTarget(20, 20, 8, nullptr, 0));
  codec.EndDecode(IMGERR_NO_MEMORY);
  Target u;
  codec.BeginDecode(nullptr, &u.bits, nullptr, false, false);
  EXPECT_TRUE(codec.AllocateTarget(20, 20, 8, nullptr, 0));
  EXPECT_EQ(codec.EndDecode(IMGERR_OK), IMGERR_OK);
}

// The larger ratio, 100/300, gives 133x100. The shrunk copy is 24-bit even from an 8-bit source,
// and the original width and the encoding text must survive the exchange of pixels.
TEST(FitDecoded, ShrinksToTheRequestedBox) {
  SinkCodec codec;
  Target t;
  ImgLoadOptions o = Options(IMGOPT_FIT, 100, 100);
  codec.BeginDecode(nullptr, &t.bits, &o, false, false);
  ASSERT_TRUE(codec.AllocateTarget(400, 300, 8, nullptr, 0));
  t.bits.origWidth = 400;
  t.bits.SetEncoding(u"Test");
  ASSERT_TRUE(codec.FitDecoded());
  EXPECT_EQ(t.Width(), 133);
  EXPECT_EQ(t.Height(), 100);
  EXPECT_EQ(t.Depth(), 24);
  EXPECT_EQ(t.bits.origWidth, 400);
  EXPECT_EQ(std::u16string(t.bits.encoding), u"Test");

  // Already small enough: unchanged.
  HBITMAP before = t.bits.bitmap;
  // The width of 133 is still over 100, but the height already matches the box, so the covering
  // ratio is 1 and the bitmap stays.
  ASSERT_TRUE(codec.FitDecoded());
  EXPECT_EQ(t.bits.bitmap, before);
}

TEST(LoadFrame, OnlyFrameZeroOfASingleFrameCodec) {
  SinkCodec codec;
  Target t;
  // Frame 1 is refused before Load is called, as the unchanged counter shows; frame 0 is passed on
  // to Load.
  EXPECT_EQ(codec.LoadFrame(nullptr, &t.bits, nullptr, 1), IMGERR_NEWER_VERSION);
  EXPECT_EQ(codec.loads, 0);
  EXPECT_EQ(codec.LoadFrame(nullptr, &t.bits, nullptr, 0), IMGERR_OK);
  EXPECT_EQ(codec.loads, 1);
}

TEST(EndDecode, AnAbortTurnsSuccessIntoAbortedAndFreesThePixels) {
  SinkCodec codec;
  Target t;
  codec.BeginDecode(nullptr, &t.bits, nullptr, false, false);
  ASSERT_TRUE(codec.AllocateTarget(8, 8, 24, nullptr, 0));
  // The request falls between BeginDecode and EndDecode, so it belongs to this decode and
  // overrides the success passed in.
  RaiseCodecAbort();
  EXPECT_EQ(codec.EndDecode(IMGERR_OK), IMGERR_ABORTED);
  EXPECT_EQ(t.bits.bitmap, nullptr);
  // A request made before the next decode begins is lost.
  codec.BeginDecode(nullptr, &t.bits, nullptr, false, false);
  EXPECT_FALSE(CodecAbortRequested());
}

// The target outlives each codec here, so the bitmap must survive both EndDecode and the codec's
// destructor. After EndDecode the codec no longer points at the image.
TEST(EndDecode, SuccessLeavesThePixelsWithTheImage) {
  Target t;
  {
    SinkCodec codec;
    codec.BeginDecode(nullptr, &t.bits, nullptr, false, false);
    ASSERT_TRUE(codec.AllocateTarget(8, 8, 24, nullptr, 0));
    EXPECT_EQ(codec.EndDecode(IMGERR_OK), IMGERR_OK);
    EXPECT_EQ(codec.target, nullptr);
  }
  EXPECT_NE(t.bits.bitmap, nullptr);
  {
    SinkCodec codec;
    codec.BeginDecode(nullptr, &t.bits, nullptr, false, true);  // saving keeps them even on failure
    EXPECT_EQ(codec.EndDecode(IMGERR_WRITE_FAILED), IMGERR_WRITE_FAILED);
  }
  EXPECT_NE(t.bits.bitmap, nullptr);
}

TEST(Progress, HandsRowsAndWidthToTheCallback) {
  // Static because the callback must convert to a plain function pointer and so cannot capture.
  // The result 5 also proves that the kind was 1 and that userData arrived.
  static int seen[3];
  SinkCodec codec;
  Target t;
  t.bits.origWidth = 321;
  ImgLoadOptions o = Options(0);
  o.progress = [](int kind, const int* info, int, void* user) {
    std::memcpy(seen, info, sizeof seen);
    return kind == 1 && user == &seen ? 5 : 0;
  };
  o.userData = &seen;
  codec.BeginDecode(nullptr, &t.bits, &o, false, false);
  EXPECT_EQ(codec.Progress(7, 9), 5);
  EXPECT_EQ(seen[0], 7);
  EXPECT_EQ(seen[1], 9);
  EXPECT_EQ(seen[2], 321);
}

TEST(ImgLoader, SaveIsUnsupportedUnlessACodecHasIt) {
  SinkCodec codec;
  Target t;
  EXPECT_EQ(codec.Save(nullptr, &t.bits, nullptr, 90), IMGERR_SAVE_UNSUPPORTED);
}

// Reads the table slot out of a pointer to a virtual method. In the Itanium ABI's generic form its
// first word is the byte offset in the table plus one, so with 8-byte pointers 17 gives (17 - 1) /
// 8 = slot 2. Targets that keep the virtual mark in the second word need another formula.
template <typename M>
std::ptrdiff_t Slot(M member) {
  std::ptrdiff_t raw;
  std::memcpy(&raw, &member, sizeof raw);
  return (raw - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Separately built modules call by slot number, so adding or moving a virtual method ahead of
// these would send their calls to the wrong one.
TEST(ImgLoader, TableSlotOrderIsFixed) {
  EXPECT_EQ(Slot(&ImgLoader::Load), 0);
  EXPECT_EQ(Slot(&ImgLoader::LoadFrame), 1);
  EXPECT_EQ(Slot(&ImgLoader::ReadInfo), 2);
  EXPECT_EQ(Slot(&ImgLoader::Save), 3);
  EXPECT_EQ(Slot(&ImgLoader::Discard), 4);
  EXPECT_EQ(Slot(&ImgLoader::Release), 5);
  // Slot 6 and 7: the destructor pair (complete, deleting) of the Itanium ABI.
}

}  // namespace
