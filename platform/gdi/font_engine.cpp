#include "platform/gdi/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "platform/gdi/glyph_cache.h"
#include "platform/kernel/text.h"

namespace z::gdi {

namespace {

// FreeType faces and fontconfig are shared by every font; one lock guards them.
std::mutex engine_lock;
std::uint64_t next_font_id = 1;

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

// Faces stay open for the life of the process; there are as many as the
// machine has font files in use.
FT_Face OpenFace(const std::string& file, int index) {
  static auto* faces = new std::map<std::pair<std::string, int>, FT_Face>();
  auto key = std::make_pair(file, index);
  if (auto it = faces->find(key); it != faces->end()) return it->second;
  FT_Face face = nullptr;
  if (!Library() || FT_New_Face(Library(), file.c_str(), index, &face) != 0) face = nullptr;
  if (face && !FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    face = nullptr;
  }
  (*faces)[key] = face;
  return face;
}

// The handheld's dialog faces become the machine's sans-serif face.
std::string FamilyFor(const LOGFONTW& lf) {
  std::u16string face(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
  std::string name = z::Utf8FromWide(face);
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.empty() || lower == "ms sans serif" || lower == "tahoma" || lower == "system" ||
      lower == "ms shell dlg" || lower == "ms shell dlg 2" || lower == "arial" || lower == "helvetica") {
    return "sans-serif";
  }
  if (lower == "courier new" || lower == "courier") return "monospace";
  if (lower == "times new roman") return "serif";
  return name;
}

int FcWeightFor(LONG weight) {
  if (weight <= 0) weight = FW_NORMAL;
  return FcWeightFromOpenType(static_cast<int>(weight));
}

struct Vertical {
  double ascent;   // in font units
  double descent;  // positive
};

// The platform measures the cell by the OS/2 table's Windows ascent and
// descent when the face has one.
Vertical VerticalOf(FT_Face face) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    return {static_cast<double>(os2->usWinAscent), static_cast<double>(os2->usWinDescent)};
  }
  return {static_cast<double>(face->ascender), static_cast<double>(-face->descender)};
}

Glyph GlyphFromSlot(FT_GlyphSlot slot) {
  Glyph g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    BYTE* out = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
    for (int x = 0; x < g.width; ++x) {
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      } else {
        out[x] = row[x];
      }
    }
  }
  return g;
}

// DEFAULT_QUALITY (and draft, proof) follows the desktop's fontconfig
// settings, as the handheld followed its system setting; one-bit glyphs are
// asked for by NONANTIALIASED_QUALITY, grey ones by the antialiased and
// ClearType qualities (drawn grey: no subpixel order is assumed). Hinting
// and its strength always come from fontconfig.
bool WantsAntialiasing(BYTE quality, FcPattern* settings) {
  if (quality == NONANTIALIASED_QUALITY) return false;
  if (quality >= ANTIALIASED_QUALITY && quality <= CLEARTYPE_COMPAT_QUALITY) return true;
  FcBool antialias = FcTrue;
  if (settings) FcPatternGetBool(settings, FC_ANTIALIAS, 0, &antialias);
  return antialias != FcFalse;
}

FT_Int32 LoadFlagsFor(bool antialiased, FcPattern* settings) {
  if (!antialiased) return FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO;  // one-bit outlines need the grid
  FcBool hinting = FcTrue;
  int style = FC_HINT_SLIGHT;
  if (settings) {
    FcPatternGetBool(settings, FC_HINTING, 0, &hinting);
    FcPatternGetInteger(settings, FC_HINT_STYLE, 0, &style);
  }
  if (!hinting || style == FC_HINT_NONE) return FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING;
  return FT_LOAD_DEFAULT | (style == FC_HINT_SLIGHT ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_NORMAL);
}

}  // namespace

struct RealizedFont::Face {
  FT_Face face = nullptr;
  FT_Size size = nullptr;  // this font's size of the shared face
  FcCharSet* charset = nullptr;
  bool needsBold = false;
  bool needsItalic = false;
  bool tried = false;

  ~Face() {
    if (size) FT_Done_Size(size);
  }

  // Opens the face and gives it this font's size on first use.
  bool Ready(const std::string& file, int index, double em) {
    if (tried) return face && size;
    tried = true;
    face = OpenFace(file, index);
    if (!face || FT_New_Size(face, &size) != 0) {
      size = nullptr;
      return false;
    }
    FT_Activate_Size(size);
    const FT_UInt px = static_cast<FT_UInt>(std::max(1.0, std::round(em)));
    if (FT_Set_Pixel_Sizes(face, 0, px) != 0) {
      FT_Done_Size(size);
      size = nullptr;
      return false;
    }
    return true;
  }
};

std::unique_ptr<RealizedFont> RealizedFont::Create(const LOGFONTW& lf) {
  std::lock_guard<std::mutex> hold(engine_lock);
  if (!FcInit() || !Library()) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  const std::string family = FamilyFor(lf);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFor(lf.lfWeight));
  FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  if (!set || set->nfont == 0) {
    if (set) FcFontSetDestroy(set);
    FcPatternDestroy(pattern);
    return nullptr;
  }
  // The desktop's rendering settings for the main face (rules that match on
  // the chosen font, as well as those on the request).
  FcPattern* settings = FcFontRenderPrepare(nullptr, pattern, set->fonts[0]);
  FcPatternDestroy(pattern);

  std::unique_ptr<RealizedFont> font(new RealizedFont());
  font->id_ = next_font_id++;
  font->fontSet_ = set;
  font->antialiased_ = WantsAntialiasing(lf.lfQuality, settings);
  font->loadFlags_ = LoadFlagsFor(font->antialiased_, settings);
  if (settings) FcPatternDestroy(settings);
  font->bold_ = lf.lfWeight >= FW_SEMIBOLD;
  font->italic_ = lf.lfItalic != 0;
  for (int i = 0; i < set->nfont; ++i) {
    auto face = std::make_unique<Face>();
    FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &face->charset);
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
    face->needsBold = font->bold_ && weight < FC_WEIGHT_DEMIBOLD;
    face->needsItalic = font->italic_ && slant == FC_SLANT_ROMAN;
    font->faces_.push_back(std::move(face));
  }

  // The size comes from the main face: a negative height is the em, a
  // positive one the whole cell.
  FcChar8* file = nullptr;
  int index = 0;
  FcPatternGetString(set->fonts[0], FC_FILE, 0, &file);
  FcPatternGetInteger(set->fonts[0], FC_INDEX, 0, &index);
  FT_Face main = file ? OpenFace(reinterpret_cast<const char*>(file), index) : nullptr;
  if (!main) return nullptr;
  const Vertical v = VerticalOf(main);
  const double units = main->units_per_EM;
  const LONG height = lf.lfHeight == 0 ? -12 : lf.lfHeight;
  font->emPixels_ = height < 0 ? -height : height * units / (v.ascent + v.descent);
  const double scale = font->emPixels_ / units;

  FontMetrics& m = font->metrics_;
  if (height > 0) {
    m.ascent = static_cast<int>(std::lround(v.ascent * scale));
    m.descent = height - m.ascent;
  } else {
    m.ascent = static_cast<int>(std::ceil(v.ascent * scale - 0.01));
    m.descent = static_cast<int>(std::ceil(v.descent * scale - 0.01));
  }
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(font->emPixels_)));
  m.maxCharWidth = static_cast<int>(std::ceil(main->max_advance_width * scale));
  m.weight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
  m.lineThickness = std::max(1, static_cast<int>(std::lround(main->underline_thickness * scale)));
  m.underlineOffset = std::clamp(static_cast<int>(std::lround(-main->underline_position * scale)), 1,
                                 std::max(1, m.descent - m.lineThickness));
  m.strikeOffset = static_cast<int>(std::lround(m.ascent * 0.3));
  return font;
}

RealizedFont::~RealizedFont() {
  std::lock_guard<std::mutex> hold(engine_lock);
  ForgetFont(id_);
  faces_.clear();
  if (fontSet_) FcFontSetDestroy(static_cast<FcFontSet*>(fontSet_));
}

std::shared_ptr<const Glyph> RealizedFont::GlyphOf(char32_t ch) {
  std::lock_guard<std::mutex> hold(engine_lock);
  if (auto cached = CachedGlyph(id_, ch)) return cached;
  auto glyph = Render(ch);
  CacheGlyph(id_, ch, glyph);
  return glyph;
}

std::shared_ptr<const Glyph> RealizedFont::Render(char32_t ch) {
  auto* set = static_cast<FcFontSet*>(fontSet_);
  if (ch < 0x20) return std::make_shared<Glyph>();  // control characters take no room
  // The first face that has the character; the main face's box otherwise.
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    if (faces_[i]->charset && FcCharSetHasChar(faces_[i]->charset, ch)) {
      chosen = i;
      break;
    }
  }
  for (std::size_t attempt : {chosen, std::size_t{0}}) {
    Face& f = *faces_[attempt];
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetString(set->fonts[attempt], FC_FILE, 0, &file);
    FcPatternGetInteger(set->fonts[attempt], FC_INDEX, 0, &index);
    if (!file || !f.Ready(reinterpret_cast<const char*>(file), index, emPixels_)) continue;
    FT_Activate_Size(f.size);
    const FT_UInt glyphIndex = FT_Get_Char_Index(f.face, ch);
    if (FT_Load_Glyph(f.face, glyphIndex, loadFlags_) != 0) continue;
    if (f.needsBold) FT_GlyphSlot_Embolden(f.face->glyph);
    if (f.needsItalic) FT_GlyphSlot_Oblique(f.face->glyph);
    if (FT_Render_Glyph(f.face->glyph, antialiased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) continue;
    return std::make_shared<Glyph>(GlyphFromSlot(f.face->glyph));
  }
  return std::make_shared<Glyph>();
}

}  // namespace z::gdi
