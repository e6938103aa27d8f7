// A plug-in whose codec faults on purpose. The kind of fault comes from the
// name the codec is made for: "segv.flt", "ill.flt", "fpe.flt", "bus.flt",
// "stack.flt"; a name containing "create" faults in the factory itself.
#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <string_view>

#include "imaging/formats/codec/plugin_exports.h"

namespace {

enum class Fault { Segv, Ill, Fpe, Bus, Stack };

bool Contains(LPCWSTR name, std::u16string_view part) {
  return name && std::u16string_view(name).find(part) != std::u16string_view::npos;
}

Fault FaultFor(LPCWSTR name) {
  if (Contains(name, u"ill")) return Fault::Ill;
  if (Contains(name, u"fpe")) return Fault::Fpe;
  if (Contains(name, u"bus")) return Fault::Bus;
  if (Contains(name, u"stack")) return Fault::Stack;
  return Fault::Segv;
}

volatile int zero = 0;
volatile int hundred = 100;
int* volatile nowhere = nullptr;

// Deeper than any stack (the depth never comes back negative in time).
__attribute__((noinline)) int Recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return depth < 0 ? 0 : Recurse(depth + 1) + frame[0];
}

// Reading a shared mapping beyond the end of its (empty) file.
int BusError() {
  int fd = memfd_create("zimg-test-bus", 0);
  auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
  return page[0];
}

int Raise(Fault fault) {
  switch (fault) {
    case Fault::Segv: *nowhere = 1; return 0;
    case Fault::Ill: __builtin_trap();
    case Fault::Fpe: return hundred / zero;
    case Fault::Bus: return BusError();
    case Fault::Stack: return Recurse(0);
  }
  return 0;
}

class FaultCodec final : public ImgLoader {
 public:
  explicit FaultCodec(Fault fault) : fault_(fault) {}
  ImgError Load(ImgStream*, ImgBits*, ImgLoadOptions*) override { return Raise(fault_); }
  int ReadInfo(ImgStream*, ImgBits*, ImgLoadOptions*) override { return Raise(fault_); }
  ImgError Save(ImgStream*, ImgBits*, ImgLoadOptions*, int) override { return Raise(fault_); }

 private:
  Fault fault_;
};

constexpr ImgFormatDesc kFormats[] = {
    {u"Fault Format", u"FLT", u"flt\0", IMGCAP_READ | IMGCAP_WRITE},
    {nullptr, nullptr, nullptr, 0},
};

}  // namespace

ZIMG_EXPORT const ImgFormatDesc* ZGetSupportedFormats() { return kFormats; }

ZIMG_EXPORT int ZCreateImgLoader(ImgLoader** out, LPCWSTR name) {
  if (Contains(name, u"create")) Raise(Fault::Segv);
  *out = new (std::nothrow) FaultCodec(FaultFor(name));
  return *out != nullptr;
}
