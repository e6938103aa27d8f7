/*
 * Reduces a picture's colours with an octree whose leaves hold colour sums and pixel counts.
 * BuildFromImage feeds each pixel to the leaf last used or, failing that, to a descent from the
 * root, and merges nodes whenever the leaves exceed the limit. WritePalette then averages the
 * leaves into table entries. ImgCreatePalette runs the whole sequence with a tree that lives only
 * for the call.
 */
#include "imaging/processing/img_octree.h"

#include <algorithm>
#include <cstring>

#include "imaging/core/base/mem_alloc.h"

namespace {

constexpr int kTableEntries = 256;
// Below this many colours the tree keeps up to 16 leaves and merges them at the end.
constexpr unsigned kMinimumLeaves = 16;

// Children go first, since their pointers are read from the node being freed.
void FreeTree(ImgOctreeNode* node) {
  if (node == nullptr) return;
  for (ImgOctreeNode* child : node->children) FreeTree(child);
  GetMemAlloc()->Free(node);
}

struct LeafColor {
  std::uint32_t red, green, blue, pixelCount;
};

void CollectLeaves(const ImgOctreeNode* node, LeafColor* out, int capacity, int* count) {
  if (node == nullptr || *count >= capacity) return;
  if (node->isLeaf) {
    const std::uint32_t n = node->pixelCount;
    // The count is not zero here: InsertColor adds a pixel to each leaf it reaches, and a merged
    // node takes over its children's counts. Leaves come out in child order, which puts related
    // colours side by side for WriteMergedRuns.
    out[(*count)++] = {node->redSum / n, node->greenSum / n, node->blueSum / n, n};
    return;
  }
  for (const ImgOctreeNode* child : node->children) CollectLeaves(child, out, capacity, count);
}

void SetEntry(RGBQUAD* entry, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  entry->rgbRed = static_cast<BYTE>(red);
  entry->rgbGreen = static_cast<BYTE>(green);
  entry->rgbBlue = static_cast<BYTE>(blue);
}

// Entry k: the pixel-count-weighted mean of leaves floor(k*L/N) .. floor((k+1)*L/N)-1.
void WriteMergedRuns(const LeafColor* leaves, unsigned leafCount, unsigned runs, RGBQUAD* table) {
  for (unsigned k = 0; k < runs; ++k) {
    std::uint64_t red = 0, green = 0, blue = 0, pixels = 0;
    // Ten leaves in four runs split as 0-1, 2-4, 5-6 and 7-9. The caller has more leaves than
    // runs, so no run is empty.
    for (unsigned i = k * leafCount / runs; i < (k + 1) * leafCount / runs; ++i) {
      red += std::uint64_t{leaves[i].red} * leaves[i].pixelCount;
      green += std::uint64_t{leaves[i].green} * leaves[i].pixelCount;
      blue += std::uint64_t{leaves[i].blue} * leaves[i].pixelCount;
      pixels += leaves[i].pixelCount;
    }
    if (pixels) SetEntry(&table[k], red / pixels, green / pixels, blue / pixels);
  }
}

}  // namespace

ImgOctree::ImgOctree(unsigned requested, unsigned colourBits)
    : maxColors_(std::max(requested, kMinimumLeaves)), requested_(requested), colourBits_(std::min(colourBits, 8u)) {}

ImgOctree::~ImgOctree() { FreeTree(root_); }

ImgOctreeNode* ImgOctree::NewNode(unsigned level) {
  auto* node = static_cast<ImgOctreeNode*>(GetMemAlloc()->Alloc(sizeof(ImgOctreeNode)));
  if (node == nullptr) return nullptr;
  std::memset(node, 0, sizeof(*node));
  // Nodes at full depth are leaves. Others join the list of their level, where MergeDeepestNode
  // finds them without searching the tree.
  if (level == colourBits_) {
    node->isLeaf = 1;
    ++leafCount_;
  } else {
    node->nextReducible = reducible_[level];
    reducible_[level] = node;
  }
  return node;
}

bool ImgOctree::InsertColor(unsigned red, unsigned green, unsigned blue) {
  ImgOctreeNode** slot = &root_;
  for (unsigned level = 0;; ++level) {
    if (*slot == nullptr && (*slot = NewNode(level)) == nullptr) return false;
    ImgOctreeNode* node = *slot;
    // A merged node is a leaf above full depth, so the descent can end early.
    if (node->isLeaf) {
      node->pixelCount += 1;
      node->redSum += red;
      node->greenSum += green;
      node->blueSum += blue;
      lastLeaf_ = node;
      lastDepth_ = level;
      lastRed_ = red, lastGreen_ = green, lastBlue_ = blue;
      return true;
    }
    const unsigned shift = 7 - level;
    // One bit of each channel picks the child, highest bit first. For 200, 100, 50 the top bits 1,
    // 0, 0 give child 4, and the next bits 1, 1, 0 give child 6.
    const unsigned index = ((red >> shift) & 1) * 4 + ((green >> shift) & 1) * 2 + ((blue >> shift) & 1);
    slot = &node->children[index];
  }
}

bool ImgOctree::AddToLastLeaf(unsigned red, unsigned green, unsigned blue) {
  // A leaf at depth d is reached through the top d bits of each channel.
  const unsigned shift = 8 - lastDepth_;
  // Only bits above the leaf's depth matter. At depth 5 the shift is 3, so red 200 and 207 share a
  // path while 208 needs a new descent.
  if (lastLeaf_ == nullptr || ((red ^ lastRed_) | (green ^ lastGreen_) | (blue ^ lastBlue_)) >> shift) return false;
  lastLeaf_->pixelCount += 1;
  lastLeaf_->redSum += red;
  lastLeaf_->greenSum += green;
  lastLeaf_->blueSum += blue;
  return true;
}

void ImgOctree::MergeDeepestNode() {
  lastLeaf_ = nullptr;
  // No interior node lies deeper than the level found, so all children of the chosen node are
  // leaves and can be freed directly.
  int level = static_cast<int>(colourBits_) - 1;
  while (level > 0 && reducible_[level] == nullptr) --level;
  ImgOctreeNode* node = reducible_[level];
  if (node == nullptr) return;
  reducible_[level] = node->nextReducible;
  std::uint32_t red = 0, green = 0, blue = 0;
  unsigned merged = 0;
  for (ImgOctreeNode*& child : node->children) {
    if (child == nullptr) continue;
    node->pixelCount += child->pixelCount;
    red += child->redSum;
    green += child->greenSum;
    blue += child->blueSum;
    GetMemAlloc()->Free(child);
    child = nullptr;
    ++merged;
  }
  node->isLeaf = 1;
  node->redSum = red;
  node->greenSum = green;
  node->blueSum = blue;
  // Four children turn 20 leaves into 17. A node with a single child leaves the count unchanged,
  // which is why InsertRow merges in a loop.
  leafCount_ = leafCount_ - merged + 1;
}

bool ImgOctree::InsertRow(const std::uint8_t* row, int width, int bitCount, const RGBQUAD* colors) {
  for (int x = 0; x < width; ++x) {
    unsigned red, green, blue;
    if (bitCount == 24) {
      blue = row[3 * x];
      green = row[3 * x + 1];
      red = row[3 * x + 2];
    } else if (bitCount == 16) {
      const unsigned p = row[2 * x] | (row[2 * x + 1] << 8);
      red = (p >> 8) & 0xF8;
      green = (p >> 3) & 0xFC;
      blue = (p << 3) & 0xF8;
    } else {
      unsigned index;
      // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 is read from byte 1 with a
      // shift of 5.
      if (bitCount == 8) index = row[x];
      else if (bitCount == 4) index = (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
      else index = (row[x / 8] >> (7 - x % 8)) & 1;
      red = colors[index].rgbRed;
      green = colors[index].rgbGreen;
      blue = colors[index].rgbBlue;
    }
    if (AddToLastLeaf(red, green, blue)) continue;
    // Only a descent can add a leaf, so the limit needs checking here and not after AddToLastLeaf.
    if (!InsertColor(red, green, blue)) return false;
    while (leafCount_ > maxColors_) MergeDeepestNode();
  }
  return true;
}

bool ImgOctree::BuildFromImage(const ImgBits& image) {
  const BITMAPINFOHEADER* header = image.header;
  if (header == nullptr) return false;
  const int bitCount = header->biBitCount;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24) return false;
  const int width = header->biWidth;
  const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  // An empty picture succeeds even without pixel data, and ImgCreatePalette then returns a table
  // of zeros.
  if (width <= 0 || height <= 0) return true;
  if (image.bits == nullptr) return false;
  const std::int64_t stride = DibStride(width, bitCount);
  const auto* rows = static_cast<const std::uint8_t*>(image.bits);
  for (int y = 0; y < height; ++y) {
    if (!InsertRow(rows + y * stride, width, bitCount, DibColors(header))) return false;
  }
  return true;
}

void ImgOctree::WritePalette(RGBQUAD* table) const {
  LeafColor leaves[kTableEntries];
  int count = 0;
  CollectLeaves(root_, leaves, kTableEntries, &count);
  const unsigned leafCount = static_cast<unsigned>(count);
  // From 16 colours up, the tree's limit is the requested number, so the leaves fit as they are.
  // Below that, a request for 4 with 16 leaves averages them in runs of four.
  if (requested_ >= kMinimumLeaves || leafCount <= requested_) {
    for (unsigned i = 0; i < leafCount; ++i) SetEntry(&table[i], leaves[i].red, leaves[i].green, leaves[i].blue);
  } else if (requested_ > 0) {
    WriteMergedRuns(leaves, leafCount, requested_, table);
  }
}

RGBQUAD* ImgCreatePalette(const ImgBits& image, unsigned count) {
  // At depth 7, colours that differ only in the lowest bit of their channels share a leaf.
  ImgOctree tree(count, count <= kMinimumLeaves ? 8 : 7);
  if (!tree.BuildFromImage(image)) return nullptr;
  auto* table = static_cast<RGBQUAD*>(GetMemAlloc()->Alloc(kTableEntries * sizeof(RGBQUAD)));
  if (table == nullptr) return nullptr;
  // WritePalette touches only entries it has a colour for and never the reserved byte, so the rest
  // must be zero beforehand.
  std::memset(table, 0, kTableEntries * sizeof(RGBQUAD));
  tree.WritePalette(table);
  return table;
}
