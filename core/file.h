// The stream class through which every resource reader and save writer
// opens files: a buffered standard stream plus a process-wide list of
// search directories, the absolute path and extension of the open file, and
// the direction bookkeeping that update streams need between reads and
// writes.
//
// Names may use "\" or "/" and any mix of case: each component resolves
// exactly first, then without regard to case. A name longer than 259
// characters (or with no NUL within its first 260 bytes) does not open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class File {
 public:
  static constexpr int kMaxSearchPaths = 32;

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  virtual ~File();

  // Closes first, then opens path through the search paths with a standard
  // mode ("rb", "r+b", "wb", "w+b", "ab", "a+b" ...). False when nothing
  // opens; the file is then closed.
  virtual bool Open(const char* path, const char* mode);
  virtual bool IsOpen() const;
  // False when the file was not open or the stream could not be closed
  // (buffered data not written); the file is closed afterwards either way.
  virtual bool Close();
  // Length in bytes, -1 on error.
  virtual int32_t GetSize();
  // Reads up to size bytes; bytesRead (when given) gets the number read.
  // True when all size bytes came.
  virtual bool Read(void* buffer, int size, int* bytesRead);
  virtual bool Write(const void* buffer, int size);
  // Pushes the last byte read back so that the next read delivers it again;
  // the byte, or -1.
  virtual int UngetLastByte();
  virtual int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual int Scanf(const char* format, ...) __attribute__((format(scanf, 2, 3)));
  virtual bool Seek(int position);
  virtual bool SeekFromEnd(int offset);
  virtual int32_t Tell();
  virtual bool IsEof();
  virtual bool IsError();
  virtual void Flush();
  virtual bool BeginRead(int size);
  virtual bool BeginWrite(int size);
  virtual bool EndAccess();

  // One byte 0-255, or -1 when none could be read.
  int ReadByte();
  bool Skip(int n);
  // The absolute path of the open file (null when closed).
  const char* GetFullPath() const;
  // The open file's extension with its dot, at most 7 characters.
  const char* GetExtension() const { return extension; }
  // 1 r, 2 r+, 3 w, 4 w+, 5 a, 6 a+ (0 when closed).
  int32_t GetAccessMode() const { return accessMode; }
  // 1 reading, -1 writing, 0 neither since the last open, seek or EndAccess.
  int32_t GetDirection() const { return direction; }

  // Appends dir to the search list; it is put in front of names as it is, so
  // it ends with a separator. False when all entries are used, dir is empty
  // or longer than 259 characters.
  static bool AddSearchPath(const char* dir);
  static void ClearSearchPaths();
  // Entry i, or null past the last one.
  static const char* GetSearchPath(int i);

  // The folder that names read from data files must stay inside; by default
  // the working directory. Null goes back to the default.
  static void SetDataRoot(const char* dir);
  // The data root as an absolute, lexically normal path.
  static std::string GetDataRoot();

 protected:
  // Open without telling the observer.
  bool OpenChecked(const char* path, const char* mode);
  bool OpenThroughSearchPaths(const char* name, std::size_t nameLength, const char* mode);
  bool TryOpen(const std::string& name, const char* mode);

  std::FILE* stream = nullptr;
  bool open = false;
  int32_t accessMode = 0;
  int32_t direction = 0;
  std::string fullPath;
  char extension[8] = {};
  uint8_t lastByte = 0;
};

// Called at the end of every File::Open with the name and mode asked for and
// the absolute path opened (null when nothing opened). For diagnostics and
// tests; null (the default) for none.
using FileOpenObserver = void (*)(const char* path, const char* mode, const char* fullPath);
void SetFileOpenObserver(FileOpenObserver observer);

// Conversions of names relative to the directory of an open file. Both take
// the size of their output buffer and never write past it.
struct Path {
  // Writes the directory of base's file combined with relative, each leading
  // "../" or "..\" climbing one directory. Names come from data files, so the
  // result must stay below the data root (or the search directory, or, for a
  // file outside all of them, its own directory): an absolute relative, or
  // one that climbs out, is refused. relative is read up to relativeMax
  // bytes and must hold its NUL there. False (out "") on refusal, when base
  // is closed or the result does not fit.
  static bool Resolve(const File& base, char* out, std::size_t outSize, const char* relative,
                      std::size_t relativeMax = kNameBuffer);
  // Writes target (made absolute against the working directory) relative to
  // the directory of base's file, with "\" separators, for storing in files.
  static bool MakeRelative(const File& base, char* out, std::size_t outSize, const char* target,
                           std::size_t targetMax = kNameBuffer);

  // The size of the name buffers in data files and of names in general.
  static constexpr std::size_t kNameBuffer = 260;
};

// The loaders' convention: opens `path` with `mode` on `stream`, or on a File
// of its own when `stream` is null, hands the open file to `body`, closes it
// and returns what `body` returned. Only a failed open (or a null path) gives
// `failed`; everything else is the body's to report.
template <class Result, class Body>
Result WithOpenFile(const char* path, const char* mode, File* stream, Result failed, Body&& body) {
  File own;
  File* file = stream ? stream : &own;
  if (!path || !file->Open(path, mode)) return failed;
  Result result = body(file);
  file->Close();
  return result;
}
