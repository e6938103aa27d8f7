/*
 * Keeps glyphs in a list ordered by last use, with a hash map leading from a font and character to
 * the list node. A lookup moves its node to the front, and an insertion drops nodes from the back
 * once the capacity is passed. Each change of membership must touch both structures, since the map
 * holds iterators into the list.
 */
#include "platform/gdi/glyph_cache.h"

#include <list>
#include <unordered_map>

namespace z::gdi {

namespace {

using Key = std::uint64_t;

struct Entry {
  Key key;
  std::uint64_t font;
  std::shared_ptr<const Glyph> glyph;
};

struct Cache {
  std::list<Entry> order;  // most recent first
  std::unordered_map<Key, std::list<Entry>::iterator> index;
};

Cache& TheCache() {
  static auto* cache = new Cache();
  return *cache;
}

// A code point fits in 21 bits, so the two parts don't overlap: font 1 with 'A' gives 0x200041.
Key KeyOf(std::uint64_t font, char32_t ch) { return (font << 21) ^ static_cast<Key>(ch); }

}  // namespace

std::shared_ptr<const Glyph> CachedGlyph(std::uint64_t font, char32_t ch) {
  Cache& c = TheCache();
  auto it = c.index.find(KeyOf(font, ch));
  if (it == c.index.end()) return nullptr;
  // Splicing relinks the node without invalidating the iterator stored in the index.
  c.order.splice(c.order.begin(), c.order, it->second);
  return it->second->glyph;
}

void CacheGlyph(std::uint64_t font, char32_t ch, std::shared_ptr<const Glyph> glyph) {
  Cache& c = TheCache();
  const Key key = KeyOf(font, ch);
  if (c.index.count(key)) return;
  c.order.push_front({key, font, std::move(glyph)});
  c.index[key] = c.order.begin();
  while (c.order.size() > kGlyphCacheCapacity) {
    // The key is read from the node, so the index entry goes before the node does.
    c.index.erase(c.order.back().key);
    c.order.pop_back();
  }
}

void ForgetFont(std::uint64_t font) {
  Cache& c = TheCache();
  for (auto it = c.order.begin(); it != c.order.end();) {
    if (it->font == font) {
      c.index.erase(it->key);
      it = c.order.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t CachedGlyphCount() { return TheCache().order.size(); }

}  // namespace z::gdi
