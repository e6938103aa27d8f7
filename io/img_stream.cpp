/*
 * Supplies the default operations of a stream and the last step of the factories, which turns a
 * stream that failed to open into -1.
 */
#include "io/img_stream.h"

#include "platform/kernel/errors.h"

BOOL ImgStream::IsEof() { return Tell() >= GetSize(); }

DWORD ImgStream::LastError() { return GetLastError(); }

INT CheckOpened(ImgStream** out) {
  ImgStream* stream = *out;
  if (stream == nullptr) return -1;
  if (stream->IsOpen()) return 0;
  stream->Destroy();
  *out = nullptr;
  return -1;
}
