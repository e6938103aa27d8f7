/*
 * Turns files and DIBs into values that tests can compare, and runs the BMP codec on byte vectors.
 * Decoding and info reading open a Session, which holds a private copy of the file, a stream over
 * it and a codec for one call. Encoding saves into a buffer sized for the worst case and trims it
 * to what was written. PictureOf and ReadPpm both produce top-down RGB, so MaxDifference can
 * compare a decoded image with another image or with a PPM file.
 */
#include "tests/imaging/codecs/bmp_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/wait.h>

#include "imaging/codecs/bmp_codec.h"
#include "io/mem_stream.h"

namespace z::test {

// In one read: a byte at a time through stream iterators takes seconds for
// a picture of a few megabytes in the sanitizer build.
Bytes ReadBytes(const std::string& path) {
  // Opening at the end makes tellg() the file size. A missing file and an empty one both give an
  // empty vector.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes data(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!in) return {};
  return data;
}

void WriteBytes(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

namespace {

// Moves the masked channel down to bit 0, then shifts it to 8 bits without repeating its upper
// bits: a full 5-bit channel 0x1F becomes 0xF8, not 0xFF.
int Widen(DWORD value, DWORD mask) {
  // __builtin_ctz is undefined for 0, so an absent channel has to leave here.
  if (!mask) return 0;
  int shift = __builtin_ctz(mask);
  int bits = __builtin_popcount(mask);
  DWORD v = (value & mask) >> shift;
  return static_cast<std::uint8_t>(bits >= 8 ? v >> (bits - 8) : v << (8 - bits));
}

}  // namespace

Picture PictureOf(const ImgBits& bits) {
  Picture p;
  const BITMAPINFOHEADER* h = bits.header;
  // The result has size 0 x 0. Two such pictures compare as equal in MaxDifference, so callers
  // check separately that decoding worked.
  if (!h || !bits.bits) return p;
  p.width = h->biWidth;
  p.height = h->biHeight;
  p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
  const int depth = h->biBitCount;
  const std::int64_t stride = DibStride(p.width, depth);
  const auto* table = DibColors(h);
  const auto* masks = reinterpret_cast<const DWORD*>(h + 1);
  // A biClrUsed of 0 stands for the full table of the depth, for example 16 entries at 4 bits.
  const DWORD entries = h->biClrUsed ? h->biClrUsed : (depth <= 8 ? 1u << depth : 0);
  for (int y = 0; y < p.height; ++y) {
    // DIB rows are stored bottom-up: with a height of 5, output row 0 is read from stored row 4.
    const auto* row = static_cast<const std::uint8_t*>(bits.bits) + (p.height - 1 - y) * stride;
    for (int x = 0; x < p.width; ++x) {
      std::uint8_t* out = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
      if (depth <= 8) {
        int perByte = 8 / depth;
        // The leftmost pixel sits in the highest bits. At depth 2, x = 5 is in byte 1 at position
        // 1, so the byte is shifted right by 8 - 2 * 2 = 4 and masked with 3.
        int index = (row[x / perByte] >> (8 - depth * (x % perByte + 1))) & ((1 << depth) - 1);
        RGBQUAD c = static_cast<DWORD>(index) < entries ? table[index] : RGBQUAD{0, 0, 0, 0};
        out[0] = c.rgbRed;
        out[1] = c.rgbGreen;
        out[2] = c.rgbBlue;
      } else if (depth == 16) {
        DWORD v = row[2 * x] | (row[2 * x + 1] << 8);
        // Without BI_BITFIELDS a 16-bit pixel is read as 5-5-5.
        bool fields = h->biCompression == BI_BITFIELDS;
        out[0] = static_cast<std::uint8_t>(Widen(v, fields ? masks[0] : 0x7C00));
        out[1] = static_cast<std::uint8_t>(Widen(v, fields ? masks[1] : 0x03E0));
        out[2] = static_cast<std::uint8_t>(Widen(v, fields ? masks[2] : 0x001F));
      } else {
        // Serves 24 and 32 bits: blue comes first, and the fourth byte of a 32-bit pixel is
        // skipped.
        const std::uint8_t* px = row + x * (depth / 8);
        out[0] = px[2];
        out[1] = px[1];
        out[2] = px[0];
      }
    }
  }
  return p;
}

Picture ReadPpm(const std::string& path) {
  Picture p;
  Bytes data = ReadBytes(path);
  // The header is parsed from its first bytes only, the pixels taken as they are.
  constexpr std::size_t kMostHeaderBytes = 256;
  std::string text(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), kMostHeaderBytes)));
  std::istringstream in(text);
  std::string magic;
  int maxval = 0;
  in >> magic >> p.width >> p.height >> maxval;
  if (magic != "P6" || maxval != 255) return {};
  // One whitespace byte separates maxval from the pixels. Skipping exactly one matters, because a
  // pixel byte may itself look like whitespace.
  in.get();
  std::size_t offset = static_cast<std::size_t>(in.tellg());
  std::size_t n = static_cast<std::size_t>(p.width) * p.height * 3;
  if (offset + n > data.size()) return {};
  p.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(offset), data.begin() + static_cast<std::ptrdiff_t>(offset + n));
  return p;
}

void WritePpm(const std::string& path, const Picture& picture) {
  std::string head = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  Bytes data(head.begin(), head.end());
  data.insert(data.end(), picture.rgb.begin(), picture.rgb.end());
  WriteBytes(path, data);
}

int MaxDifference(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return -1;
  int worst = 0;
  // The bytes are promoted to int before the subtraction, so a negative difference does not wrap.
  for (std::size_t i = 0; i < a.rgb.size(); ++i) worst = std::max(worst, std::abs(a.rgb[i] - b.rgb[i]));
  return worst;
}

namespace {

// A codec and a memory stream over a copy of the file for one call.
struct Session {
  Bytes copy;
  ImgStream* stream = nullptr;
  BmpCodec codec;
  Session(const Bytes& file, bool wbmp) : copy(file), codec(wbmp) {
    // An empty vector may have a null data(), so an empty file is opened over this byte with
    // length 0.
    static std::uint8_t nothing;
    OpenMemStream(&stream, copy.empty() ? &nothing : copy.data(), static_cast<INT>(copy.size()));
  }
  ~Session() {
    if (stream) stream->Destroy();
  }
};

}  // namespace

ImgError DecodeBmp(const Bytes& file, ImgBits* into, ImgLoadOptions* options, bool wbmp) {
  Session s(file, wbmp);
  // The result is computed before the session closes its stream and drops the copy.
  return s.codec.Load(s.stream, into, options);
}

int ReadBmpInfo(const Bytes& file, ImgBits* info, bool wbmp) {
  Session s(file, wbmp);
  return s.codec.ReadInfo(s.stream, info, nullptr);
}

Bytes EncodeBmp(ImgBits& image, ImgError* result) {
  const BITMAPINFOHEADER* h = image.header;
  // An upper bound for any depth: file header, info header, 256 colours, three masks and the pixel
  // rows.
  Bytes out(h ? 14 + 40 + 1024 + 12 + static_cast<std::size_t>(DibStride(h->biWidth, h->biBitCount) * h->biHeight) : 16);
  ImgStream* stream = nullptr;
  OpenMemStream(&stream, out.data(), static_cast<INT>(out.size()));
  BmpCodec codec(false);
  ImgError r = codec.Save(stream, &image, nullptr, 95);
  // The stream position is the number of bytes written and has to be read before Destroy.
  out.resize(static_cast<std::size_t>(stream->Tell()));
  stream->Destroy();
  if (result) *result = r;
  if (r != IMGERR_OK) out.clear();
  return out;
}

ImgLoadOptions OptionsWith(DWORD flags, int width, int height) {
  ImgLoadOptions o = DefaultLoadOptions();
  o.flags = flags;
  o.width = width;
  o.height = height;
  return o;
}

int Run(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) {
    std::string quoted = "'";
    // A quote inside a word closes the quoting, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    for (char c : w) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += quoted + "' ";
  }
  line += ">/dev/null 2>&1";
  int status = std::system(line.c_str());
  // Gives -1 when the shell did not exit normally, which no exit status can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunPillow(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"/usr/bin/python3", std::string(ZERKO_SOURCE_DIR) + "/tests/imaging/codecs/pillow_bmp.py"};
  words.insert(words.end(), args.begin(), args.end());
  return Run(words);
}

}  // namespace z::test
