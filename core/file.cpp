/*
 * Opens, reads, writes and positions a buffered standard stream, and resolves names stored in data
 * files. Open tries the name as given and then behind each search directory, and records the
 * absolute path that opened, which Path later uses as the base for relative names. Reads and
 * writes first pass through BeginRead or BeginWrite, which keep the current direction and seek
 * when an update stream changes it. The search directories, the data root and the open observer
 * are shared by the whole process and have no locking.
 */
#include "core/file.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/case_folding.h"
#include "core/path_rules.h"

namespace fs = std::filesystem;

namespace {

// Filled from the front without gaps, so the first empty entry ends the list.
std::string g_searchPaths[File::kMaxSearchPaths];
std::string g_dataRoot;  // empty: the working directory
FileOpenObserver g_openObserver = nullptr;

std::string WorkingDirectory() {
  std::error_code ec;
  std::string cwd = fs::current_path(ec).string();
  return ec ? std::string("/") : cwd;
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

// During destruction the call reaches this class's own Close, so an override in a derived class
// does not run here.
File::~File() {
  if (open) Close();
}

void SetFileOpenObserver(FileOpenObserver observer) { g_openObserver = observer; }

// The observer is told of failures too, with a null full path; its strings are only lent for the
// call, as fullPath changes with the next Open or Close.
bool File::Open(const char* path, const char* mode) {
  const bool opened = OpenChecked(path, mode);
  if (g_openObserver) {
    // Only a name with its NUL in reach is handed on.
    std::size_t length = 0;
    const bool named = path_rules::BoundedLength(path, path_rules::kMaxName + 1, &length);
    g_openObserver(named ? path : "", mode ? mode : "", opened ? fullPath.c_str() : nullptr);
  }
  return opened;
}

bool File::OpenChecked(const char* path, const char* mode) {
  // Closing comes before the checks, so a refused name or mode also leaves the file closed.
  if (open || stream) Close();
  std::size_t length = 0;
  if (!mode || !path_rules::BoundedLength(path, path_rules::kMaxName + 1, &length)) return false;
  if (length == 0) return false;
  int32_t access = 0;
  switch (mode[0]) {
    case 'r': access = 1; break;
    case 'w': access = 3; break;
    case 'a': access = 5; break;
    default: return false;
  }
  // Update modes become the even numbers: "r+b" gives 1 + 1 = 2, "ab" stays 5. BeginRead and
  // BeginWrite test for this parity.
  if (std::strchr(mode, '+')) ++access;
  if (!OpenThroughSearchPaths(path, length, mode)) return false;
  accessMode = access;
  const std::string ext = path_rules::ExtensionOf(fullPath);
  // The copy includes the NUL and the field has 8 bytes, so the extension must not exceed 7
  // characters with its dot.
  std::memcpy(extension, ext.c_str(), ext.size() + 1);
  direction = 0;
  open = true;
  return true;
}

bool File::TryOpen(const std::string& name, const char* mode) {
  const std::string resolved = case_folding::Resolve(path_rules::ToForwardSlashes(name));
  // On Linux fopen can open a folder for reading and fail only at the first read, so folders are
  // turned away here and the search goes on.
  if (IsDirectory(resolved)) return false;
  std::FILE* f = std::fopen(resolved.c_str(), mode);
  if (!f) return false;
  stream = f;
  fullPath = path_rules::MakeAbsolute(resolved, WorkingDirectory());
  return true;
}

// The first place that opens wins, for writing modes as well. Entries are joined by plain
// concatenation: "art/" and "a.dat" give "art/a.dat".
bool File::OpenThroughSearchPaths(const char* name, std::size_t nameLength, const char* mode) {
  const std::string given(name, nameLength);
  if (TryOpen(given, mode)) return true;
  for (const std::string& entry : g_searchPaths) {
    if (entry.empty()) break;
    if (TryOpen(entry + given, mode)) return true;
  }
  return false;
}

bool File::IsOpen() const { return open; }

bool File::Close() {
  if (!open && !stream) return false;
  bool ok = open;
  if (stream) {
    // fclose releases the stream even when it fails, so the file counts as
    // closed from here on whatever the result.
    if (std::fclose(stream) != 0) ok = false;
  }
  stream = nullptr;
  open = false;
  fullPath.clear();
  extension[0] = '\0';
  accessMode = 0;
  direction = 0;
  return ok;
}

// Measures by seeking to the end and back. Those seeks already satisfy the rule for switching
// between reading and writing, so the direction is reset.
int32_t File::GetSize() {
  if (!stream) return -1;
  const long here = std::ftell(stream);
  if (here < 0 || std::fseek(stream, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(stream);
  std::fseek(stream, here, SEEK_SET);
  direction = 0;
  if (size < 0 || size > INT32_MAX) return -1;
  return static_cast<int32_t>(size);
}

// A short read returns false but still delivers its bytes: asking for 10 with 4 left stores 4 in
// bytesRead. A size of 0 succeeds without touching the buffer.
bool File::Read(void* buffer, int size, int* bytesRead) {
  if (bytesRead) *bytesRead = 0;
  if (!stream || size < 0 || (size > 0 && !buffer)) return false;
  BeginRead(size);
  const std::size_t got = size ? std::fread(buffer, 1, static_cast<std::size_t>(size), stream) : 0;
  if (got > 0) lastByte = static_cast<const uint8_t*>(buffer)[got - 1];
  if (bytesRead) *bytesRead = static_cast<int>(got);
  return got == static_cast<std::size_t>(size);
}

int File::ReadByte() {
  uint8_t b = 0;
  int got = 0;
  // The count, not the byte, tells the end of the file from a real 0 byte.
  Read(&b, 1, &got);
  return got == 1 ? b : -1;
}

bool File::Write(const void* buffer, int size) {
  if (!stream || size < 0 || (size > 0 && !buffer)) return false;
  BeginWrite(size);
  if (size == 0) return true;
  return std::fwrite(buffer, 1, static_cast<std::size_t>(size), stream) == static_cast<std::size_t>(size);
}

// Only Read records lastByte, so this belongs directly after Read or ReadByte. The standard
// guarantees room for just one pushed-back byte.
int File::UngetLastByte() {
  if (!stream) return -1;
  const int r = std::ungetc(lastByte, stream);
  return r == EOF ? -1 : r;
}

int File::Printf(const char* format, ...) {
  if (!stream || !format) return -1;
  BeginWrite(0x8000);
  va_list args;
  va_start(args, format);
  const int n = std::vfprintf(stream, format, args);
  va_end(args);
  return n;
}

int File::Scanf(const char* format, ...) {
  if (!stream || !format) return -1;
  BeginRead(0x8000);
  va_list args;
  va_start(args, format);
  const int n = std::vfscanf(stream, format, args);
  va_end(args);
  return n;
}

bool File::Seek(int position) {
  if (!stream) return false;
  // The fseek that follows is itself the positioning call, so the next read or write needs no
  // extra one.
  EndAccess();
  return std::fseek(stream, position, SEEK_SET) == 0;
}

// The offset is added to the end position, so -4 lands four bytes before the end.
bool File::SeekFromEnd(int offset) {
  if (!stream) return false;
  EndAccess();
  return std::fseek(stream, offset, SEEK_END) == 0;
}

bool File::Skip(int n) {
  const int32_t here = Tell();
  if (here < 0) return false;
  // A negative n moves back: at position 10, -4 seeks to 6.
  return Seek(here + n);
}

int32_t File::Tell() {
  if (!stream) return -1;
  const long here = std::ftell(stream);
  return (here < 0 || here > INT32_MAX) ? -1 : static_cast<int32_t>(here);
}

// Becomes true only after a read has run into the end, not when the position merely reaches it.
bool File::IsEof() { return stream && std::feof(stream) != 0; }

bool File::IsError() { return stream && std::ferror(stream) != 0; }

void File::Flush() {
  if (stream) std::fflush(stream);
}

// Buffered update streams need a positioning call between writing and
// reading (and back); the switch does that seek.
bool File::BeginRead(int) {
  if (direction == 1) return true;
  // A seek by 0 keeps the position while meeting the C rule for switching from writing to reading.
  // Streams opened for one direction only have odd modes and skip it.
  if (direction == -1 && stream && accessMode % 2 == 0) std::fseek(stream, 0, SEEK_CUR);
  direction = 1;
  return true;
}

bool File::BeginWrite(int) {
  if (direction == -1) return true;
  if (direction == 1 && stream && accessMode % 2 == 0) std::fseek(stream, 0, SEEK_CUR);
  direction = -1;
  return true;
}

// Forgets the direction without seeking, so a caller must position the stream itself before
// switching between reading and writing.
bool File::EndAccess() {
  direction = 0;
  return true;
}

// The pointer leads into fullPath and holds only until the next Open or Close.
const char* File::GetFullPath() const { return open ? fullPath.c_str() : nullptr; }

bool File::AddSearchPath(const char* dir) {
  std::size_t length = 0;
  if (!path_rules::BoundedLength(dir, path_rules::kMaxName + 1, &length) || length == 0) return false;
  for (std::string& entry : g_searchPaths) {
    if (entry.empty()) {
      entry.assign(dir, length);
      return true;
    }
  }
  return false;
}

void File::ClearSearchPaths() {
  for (std::string& entry : g_searchPaths) entry.clear();
}

const char* File::GetSearchPath(int i) {
  if (i < 0 || i >= kMaxSearchPaths || g_searchPaths[i].empty()) return nullptr;
  return g_searchPaths[i].c_str();
}

void File::SetDataRoot(const char* dir) {
  if (!dir || !*dir) {
    g_dataRoot.clear();
    return;
  }
  // Made absolute now, so a later change of the working directory does not move a root that was
  // set; the default root follows it.
  g_dataRoot = path_rules::MakeAbsolute(dir, WorkingDirectory());
}

std::string File::GetDataRoot() {
  return g_dataRoot.empty() ? path_rules::MakeAbsolute(".", WorkingDirectory()) : g_dataRoot;
}

namespace {

// The folder a name resolved against base must stay inside: the deepest of
// the data root and the search directories that holds base, else base's own
// directory.
std::string ConfinementRoot(const std::string& baseFullPath) {
  const std::string cwd = WorkingDirectory();
  const std::string baseDir = path_rules::MakeAbsolute(path_rules::DirectoryOf(baseFullPath), cwd);
  std::string best;
  // All accepted roots contain baseDir, so the longest is the deepest: for a file in /g/mods/a,
  // /g/mods wins over /g.
  auto consider = [&](const std::string& root) {
    if (path_rules::IsWithin(baseDir, root) && root.size() > best.size()) best = root;
  };
  consider(File::GetDataRoot());
  for (int i = 0; i < File::kMaxSearchPaths; ++i) {
    const char* entry = File::GetSearchPath(i);
    if (!entry) break;
    consider(path_rules::MakeAbsolute(entry, cwd));
  }
  return best.empty() ? baseDir : best;
}

}  // namespace

bool Path::Resolve(const File& base, char* out, std::size_t outSize, const char* relative,
                   std::size_t relativeMax) {
  // Emptied first, so each early return leaves an empty string.
  if (out && outSize > 0) out[0] = '\0';
  std::size_t length = 0;
  const char* full = base.GetFullPath();
  if (!full || !path_rules::BoundedLength(relative, relativeMax, &length)) return false;
  std::string result;
  if (!path_rules::ResolveName(full, ConfinementRoot(full), std::string_view(relative, length), &result)) {
    return false;
  }
  return path_rules::CopyOut(result, out, outSize);
}

bool Path::MakeRelative(const File& base, char* out, std::size_t outSize, const char* target,
                        std::size_t targetMax) {
  if (out && outSize > 0) out[0] = '\0';
  std::size_t length = 0;
  const char* full = base.GetFullPath();
  if (!full || !path_rules::BoundedLength(target, targetMax, &length)) return false;
  // A relative target counts from the working directory, not from the folder of base.
  const std::string absolute = path_rules::MakeAbsolute(std::string_view(target, length), WorkingDirectory());
  std::string result;
  path_rules::MakeRelativeName(full, absolute, &result);
  return path_rules::CopyOut(result, out, outSize);
}
