// ZeFileStream forwards to its file and answers as an empty stream without one.
#include "core/io/ZeFileStream.h"

#include "core/io/ZeFile.h"

// Leaves mode checks to the ZeFile in mpFile, except that read and write first ask isReadable or
// isWritable, which also covers a null file.
ZE_DTI_DEFINE(ZeFileStream, ZeStream, 0, 0)

bool ZeFileStream::isReadable() { return mpFile && mpFile->isReadable(); }
bool ZeFileStream::isWritable() { return mpFile && mpFile->isWritable(); }
bool ZeFileStream::isSeekable() { return mpFile && (mpFile->isReadable() || mpFile->isWritable()); }
bool ZeFileStream::isAsync() { return mpFile && mpFile->isAsync(); }
u32 ZeFileStream::tell() { return mpFile ? mpFile->tell() : 0; }

// The file is closed but not deleted here; with the pointer dropped, later calls find no file.
void ZeFileStream::close() {
  if (mpFile) mpFile->close();
  mpFile = nullptr;
}

u32 ZeFileStream::read(void* buffer, u32 n) { return isReadable() ? mpFile->read(buffer, n) : 0; }
u32 ZeFileStream::readAsync(void* buffer, u32 n) { return mpFile ? mpFile->readAsync(buffer, n) : 0; }

void ZeFileStream::waitAsync() {
  if (mpFile) mpFile->waitAsync();
}

u32 ZeFileStream::write(const void* buffer, u32 n) { return isWritable() ? mpFile->write(buffer, n) : 0; }
u32 ZeFileStream::getSize() { return mpFile ? mpFile->getSize() : 0; }

// ZeFile numbers its origins from 1, so origin 0 here becomes its kSeekSet.
u32 ZeFileStream::seek(s32 offset, u32 origin) {
  if (!mpFile || origin > kSeekEnd) return 0;
  return mpFile->seek(offset, origin + 1);
}
