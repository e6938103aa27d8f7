#include "companions/plugins/png/deflate_tail.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int kMaxCodeBits = 15;
constexpr int kLitLenCodes = 288;
constexpr int kDistanceCodes = 32;
constexpr int kEndOfBlock = 256;

constexpr BYTE kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr BYTE kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Order in which the code-length code's lengths are stored.
constexpr BYTE kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

class BitCursor {
 public:
  BitCursor(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

  // At least 56 bits from the position on (zeros past the end).
  std::uint64_t Window() const {
    const std::size_t byte = pos_ >> 3;
    std::uint64_t word = 0;
    if (byte + 8 <= size_) {
      std::memcpy(&word, data_ + byte, 8);
    } else {
      for (std::size_t i = 0; byte + i < size_ && i < 8; ++i) word |= std::uint64_t{data_[byte + i]} << (8 * i);
    }
    return word >> (pos_ & 7);
  }
  std::uint32_t Peek(int count) const {
    return static_cast<std::uint32_t>(Window() & ((std::uint64_t{1} << count) - 1));
  }
  std::uint32_t Take(int count) {
    const std::uint32_t v = Peek(count);
    pos_ += static_cast<std::size_t>(count);
    return v;
  }
  void Skip(std::size_t bits) { pos_ += bits; }
  void AlignToByte() { pos_ = (pos_ + 7) & ~std::size_t{7}; }
  std::size_t Position() const { return pos_; }
  bool Overrun() const { return pos_ > size_ * 8; }

 private:
  const BYTE* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

std::uint32_t Reverse(std::uint32_t code, int len) {
  std::uint32_t r = 0;
  for (int i = 0; i < len; ++i, code >>= 1) r = (r << 1) | (code & 1);
  return r;
}

// Fills a table indexed by the next `*bits` bits of the stream (the longest
// code's length) with make(symbol, length) where a code starts, 0 elsewhere.
template <typename Entry, typename Make>
bool FillTable(const BYTE* lengths, int count, Entry* entries, int* bits, Make make) {
  int perLength[kMaxCodeBits + 1] = {};
  *bits = 1;
  for (int s = 0; s < count; ++s) {
    ++perLength[lengths[s]];
    if (lengths[s] > *bits) *bits = lengths[s];
  }
  perLength[0] = 0;
  int next[kMaxCodeBits + 2] = {};
  int code = 0;
  for (int len = 1; len <= kMaxCodeBits; ++len) {
    code = (code + perLength[len - 1]) << 1;
    next[len] = code;
    if (next[len] + perLength[len] > (1 << len)) return false;  // over-subscribed
  }
  const std::size_t used = std::size_t{1} << *bits;
  std::memset(entries, 0, used * sizeof(Entry));
  for (int s = 0; s < count; ++s) {
    const int len = lengths[s];
    if (len == 0) continue;
    const Entry entry = make(s, len);
    for (std::size_t i = Reverse(static_cast<std::uint32_t>(next[len]++), len); i < used; i += std::size_t{1} << len) {
      entries[i] = entry;
    }
  }
  return true;
}

// Decodes symbols: each entry holds a symbol and its code length.
class HuffmanTable {
 public:
  bool Build(const BYTE* lengths, int count) {
    return FillTable(lengths, count, entries_, &bits_,
                     [](int s, int len) { return static_cast<std::uint16_t>(s << 4 | len); });
  }

  // The next symbol, or -1 where no code fits.
  int Decode(BitCursor& in) const {
    const std::uint16_t entry = entries_[in.Peek(bits_)];
    const int len = entry & 15;
    if (len == 0) return -1;
    in.Skip(static_cast<std::size_t>(len));
    return entry >> 4;
  }

 private:
  int bits_ = 1;
  std::uint16_t entries_[1 << 7];  // code-length codes are at most 7 bits
};

// Passes over codes without decoding them: each entry holds the bits a code
// takes with its extra bits (at most 15 + 13) and what it stands for. One
// byte an entry keeps the tables small enough for the first-level cache,
// on which the walk's speed depends.
enum CodeKind : BYTE { kLiteral = 0, kLength = 1 << 5, kEnd = 2 << 5 };
constexpr BYTE kBitsMask = 31;

class SkipTable {
 public:
  // Symbols the format leaves unused get no entry, so a stream using them
  // stops the walk.
  bool BuildLitLen(const BYTE* lengths, int count) {
    return FillTable(lengths, count, entries_, &bits_, [](int s, int len) {
      if (s < kEndOfBlock) return static_cast<BYTE>(kLiteral | len);
      if (s == kEndOfBlock) return static_cast<BYTE>(kEnd | len);
      if (s - 257 >= 29) return BYTE{0};
      return static_cast<BYTE>(kLength | (len + kLengthExtra[s - 257]));
    });
  }
  bool BuildDistance(const BYTE* lengths, int count) {
    return FillTable(lengths, count, entries_, &bits_,
                     [](int s, int len) { return s >= 30 ? BYTE{0} : static_cast<BYTE>(len + kDistanceExtra[s]); });
  }

  BYTE Next(std::uint64_t window) const { return entries_[window & ((std::uint64_t{1} << bits_) - 1)]; }

 private:
  int bits_ = 1;
  BYTE entries_[1 << kMaxCodeBits];
};

bool FixedTables(SkipTable* litLen, SkipTable* distance) {
  BYTE lengths[kLitLenCodes];
  for (int s = 0; s < kLitLenCodes; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  BYTE distances[kDistanceCodes];
  std::memset(distances, 5, sizeof distances);
  return litLen->BuildLitLen(lengths, kLitLenCodes) && distance->BuildDistance(distances, kDistanceCodes);
}

struct Tables {
  SkipTable litLen;
  SkipTable distance;
  HuffmanTable codeLengths;
};

bool DynamicTables(BitCursor& in, Tables* t) {
  const int litLenCount = static_cast<int>(in.Take(5)) + 257;
  const int distanceCount = static_cast<int>(in.Take(5)) + 1;
  const int codeLengthCount = static_cast<int>(in.Take(4)) + 4;
  BYTE codeLengths[19] = {};
  for (int i = 0; i < codeLengthCount; ++i) codeLengths[kCodeLengthOrder[i]] = static_cast<BYTE>(in.Take(3));
  HuffmanTable& lengthCode = t->codeLengths;
  if (!lengthCode.Build(codeLengths, 19)) return false;

  BYTE lengths[kLitLenCodes + kDistanceCodes] = {};
  const int total = litLenCount + distanceCount;
  for (int i = 0; i < total;) {
    const int symbol = lengthCode.Decode(in);
    if (symbol < 0 || in.Overrun()) return false;
    if (symbol < 16) {
      lengths[i++] = static_cast<BYTE>(symbol);
      continue;
    }
    int repeat = 0;
    BYTE value = 0;
    if (symbol == 16) {
      if (i == 0) return false;
      value = lengths[i - 1];
      repeat = 3 + static_cast<int>(in.Take(2));
    } else if (symbol == 17) {
      repeat = 3 + static_cast<int>(in.Take(3));
    } else {
      repeat = 11 + static_cast<int>(in.Take(7));
    }
    if (i + repeat > total) return false;
    while (repeat-- > 0) lengths[i++] = value;
  }
  return t->litLen.BuildLitLen(lengths, litLenCount) && t->distance.BuildDistance(lengths + litLenCount, distanceCount);
}

// Codes are taken from a window of at least 56 bits, refilled when fewer
// than a length and a distance code with their extra bits (48) are left, so
// that runs of literals cost a table look-up and a shift each.
bool SkipCodes(BitCursor& in, const SkipTable& litLen, const SkipTable& distance) {
  constexpr int kWindowBits = 56;
  constexpr int kMostPerCode = 48;
  std::uint64_t window = in.Window();
  int left = kWindowBits;
  for (;;) {
    if (left < kMostPerCode) {
      if (in.Overrun()) return false;
      window = in.Window();
      left = kWindowBits;
    }
    const BYTE code = litLen.Next(window);
    const int bits = code & kBitsMask;
    if (bits == 0) return false;
    window >>= bits;
    left -= bits;
    in.Skip(static_cast<std::size_t>(bits));
    if ((code & ~kBitsMask) == kLiteral) continue;
    if ((code & ~kBitsMask) == kEnd) return !in.Overrun();
    const BYTE d = distance.Next(window);
    if (d == 0) return false;
    window >>= d;
    left -= d;
    in.Skip(d);
  }
}

bool SkipStored(BitCursor& in) {
  in.AlignToByte();
  const std::uint32_t length = in.Take(16);
  const std::uint32_t inverse = in.Take(16);
  if ((length ^ 0xFFFF) != inverse) return false;
  in.Skip(std::size_t{length} * 8);
  return true;
}

}  // namespace

bool FindDeflateTail(const BYTE* data, std::size_t size, DeflateTail* out) {
  BitCursor in(data, size);
  std::unique_ptr<Tables> tables(new (std::nothrow) Tables);
  if (!tables) return false;
  SkipTable& litLen = tables->litLen;
  SkipTable& distance = tables->distance;
  for (;;) {
    const std::size_t header = in.Position();
    const bool final = in.Take(1) != 0;
    const std::uint32_t type = in.Take(2);
    bool ok = false;
    if (type == 0) {
      ok = SkipStored(in);
    } else if (type == 1) {
      ok = FixedTables(&litLen, &distance) && SkipCodes(in, litLen, distance);
    } else if (type == 2) {
      ok = DynamicTables(in, tables.get()) && SkipCodes(in, litLen, distance);
    }
    if (!ok || in.Overrun()) return false;
    if (final) {
      *out = DeflateTail{header, in.Position()};
      return true;
    }
  }
}
