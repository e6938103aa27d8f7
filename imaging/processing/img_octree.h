// An octree colour quantizer: reads every pixel of a picture, keeps a
// bounded set of representative colours while it reads, and gives at most N
// of them as a 256-entry colour table. Built for one request and destroyed.
#pragma once

#include <cstdint>

#include "imaging/core/base/img_bits.h"

struct ImgOctreeNode {
  std::uint32_t isLeaf;
  std::uint32_t pixelCount;
  std::uint32_t redSum;
  std::uint32_t greenSum;
  std::uint32_t blueSum;
  ImgOctreeNode* children[8];
  ImgOctreeNode* nextReducible;
};

class ImgOctree {
 public:
  // colourBits: depth of the leaves, 7 or 8 (above 8 counts as 8).
  ImgOctree(unsigned requested, unsigned colourBits);
  ImgOctree(const ImgOctree&) = delete;
  ImgOctree& operator=(const ImgOctree&) = delete;
  virtual ~ImgOctree();

  // Inserts every pixel of 1-, 4-, 8-, 16- or 24-bit pixel data; false for
  // another bit count or when a node could not be made.
  bool BuildFromImage(const ImgBits& image);
  // False when a node could not be made.
  bool InsertColor(unsigned red, unsigned green, unsigned blue);
  void MergeDeepestNode();
  // Writes the leaf colours (blue, green, red) into a 256-entry table.
  void WritePalette(RGBQUAD* table) const;
  unsigned LeafCount() const { return leafCount_; }

 private:
  bool InsertRow(const std::uint8_t* row, int width, int bitCount, const RGBQUAD* colors);
  // Adds the colour to the leaf the last insertion reached when the colour
  // takes the same path there; false when it needs a descent.
  bool AddToLastLeaf(unsigned red, unsigned green, unsigned blue);
  ImgOctreeNode* NewNode(unsigned level);

  ImgOctreeNode* root_ = nullptr;
  unsigned leafCount_ = 0;
  ImgOctreeNode* reducible_[9] = {};
  unsigned maxColors_;
  unsigned requested_;
  unsigned colourBits_;
  // The leaf of the last descent, its depth and the colour that reached it;
  // forgotten at every merge, which may free it.
  ImgOctreeNode* lastLeaf_ = nullptr;
  unsigned lastDepth_ = 0;
  unsigned lastRed_ = 0, lastGreen_ = 0, lastBlue_ = 0;
};

// An optimised table of at most count (1..256) colours for the picture, from
// the current MemAlloc's Alloc (the caller gives it back with Free); null for
// a bit count other than 1, 4, 8, 16 or 24, or without memory. Entries beyond
// the colours found, and the reserved bytes, are zero.
RGBQUAD* ImgCreatePalette(const ImgBits& image, unsigned count);
