// The library's binary interface: exactly the expected names leave it, with
// C linkage, and it needs no other library of the system.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct ElfSymbol {
  int type;  // 1 object, 2 function
  uint64_t size;
};

struct ElfInfo {
  std::map<std::string, ElfSymbol> exported;  // defined global or weak
  std::vector<std::string> needed;
  std::vector<std::string> imported;  // undefined, not weak
};

// Copies through memcpy, so a field may sit at an unaligned offset. One that does not fit in the
// file reads as zero instead of failing.
template <class T>
T Field(const std::vector<uint8_t>& f, uint64_t at) {
  T v{};
  if (at + sizeof v <= f.size()) std::memcpy(&v, f.data() + at, sizeof v);
  return v;
}

// Stops at the terminating zero or at the end of the file, so a string cut short still ends.
std::string CString(const std::vector<uint8_t>& f, uint64_t at) {
  std::string s;
  while (at < f.size() && f[at] != 0) s += char(f[at++]);
  return s;
}

// Reads the dynamic symbol table and the needed-library list of a 64-bit
// little-endian ELF file.
ElfInfo ReadElf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ElfInfo info;
  // A file that cannot be opened leaves f empty and returns here too, as does anything that is not
  // ELF or whose class byte is not 2, 64-bit. The caller sees this as an empty export map. The 64
  // bytes are the size of the ELF64 header.
  if (f.size() < 64 || std::memcmp(f.data(), "\x7f" "ELF", 4) != 0 || f[4] != 2) return info;
  const uint64_t shoff = Field<uint64_t>(f, 0x28);
  const uint16_t shentsize = Field<uint16_t>(f, 0x3A);
  const uint16_t shnum = Field<uint16_t>(f, 0x3C);
  // File position of a field in section header i: table start, plus i entries, plus the field's
  // offset within the entry.
  auto section = [&](unsigned i, unsigned field) { return shoff + uint64_t(i) * shentsize + field; };
  for (unsigned i = 0; i < shnum; ++i) {
    const uint32_t type = Field<uint32_t>(f, section(i, 0x04));
    const uint64_t offset = Field<uint64_t>(f, section(i, 0x18));
    const uint64_t size = Field<uint64_t>(f, section(i, 0x20));
    const uint32_t link = Field<uint32_t>(f, section(i, 0x28));
    // For the symbol table and the dynamic section the link field holds the index of their string
    // table. Other section types use the field differently, but the value matters just in the two
    // branches below.
    const uint64_t strings = Field<uint64_t>(f, section(link, 0x18));
    if (type == 11) {  // dynamic symbols
      // An ELF64 symbol entry takes 24 bytes. Testing the end of the entry leaves out a partial
      // one at the end of the section.
      for (uint64_t at = offset; at + 24 <= offset + size; at += 24) {
        const uint8_t st_info = Field<uint8_t>(f, at + 4);
        const uint16_t shndx = Field<uint16_t>(f, at + 6);
        // The high four bits are the binding, 1 for global and 2 for weak, and the low four the
        // type. So 0x12 is a global function and 0x21 a weak object.
        const int binding = st_info >> 4;
        const std::string name = CString(f, strings + Field<uint32_t>(f, at));
        // Section index 0 marks an undefined symbol. Weak ones are left out here, as the loader
        // accepts them unresolved, and the next line keeps them out of the exports.
        if (shndx == 0 && binding == 1 && !name.empty()) info.imported.push_back(name);
        if (shndx == 0 || (binding != 1 && binding != 2)) continue;
        info.exported[name] = {st_info & 0xF, Field<uint64_t>(f, at + 16)};
      }
    } else if (type == 6) {  // dynamic section
      for (uint64_t at = offset; at + 16 <= offset + size; at += 16) {
        // Tag 1 names a needed library, with the value as an offset into the string table. The
        // empty entries that close the section have tag 0 and fall through.
        if (Field<uint64_t>(f, at) == 1) info.needed.push_back(CString(f, strings + Field<uint64_t>(f, at + 8)));
      }
    }
  }
  return info;
}

// Builds the names from their parts: 2 mirror choices times 2 clip choices times 3 opaque depths
// plus 9 blended depth and share pairs make 48, and the 6 below bring it to 54. A new blitter must
// be added here and in the counts of the first test.
std::set<std::string> ExpectedFunctions() {
  std::set<std::string> names;
  for (const char* mirror : {"", "HFlip"}) {
    for (const char* clip : {"", "Clip"}) {
      for (const char* depth : {"8", "16", "32"}) {
        names.insert(std::string("Blit") + depth + "Bit" + mirror + clip + "Asm");
      }
      for (const char* depth : {"15", "16", "32"}) {
        for (const char* share : {"25", "50", "75"}) {
          names.insert(std::string("Blit") + depth + "Bit" + mirror + clip + "Trans" + share + "Asm");
        }
      }
    }
  }
  for (const char* n : {"ClipTop8Bit", "ClipTop16Bit", "ClipTop32Bit", "Convert15To16BitAsm",
                        "Convert16To15BitAsm", "Convert32ToBGRAsm"}) {
    names.insert(n);
  }
  return names;
}

TEST(VandrelExports, ExactlyTheBlittersAndOperands) {
  const ElfInfo info = ReadElf(VANDREL_LIBRARY_PATH);
  ASSERT_FALSE(info.exported.empty()) << "cannot read " << VANDREL_LIBRARY_PATH;

  const std::set<std::string> functions = ExpectedFunctions();
  ASSERT_EQ(functions.size(), 54u);
  const std::map<std::string, uint64_t> variables = {
      {"g_blt_source", sizeof(void*)}, {"g_blt_dest", sizeof(void*)}, {"g_blt_incr", 4},
      {"g_blt_height", 4},             {"g_blt_width", 4},            {"g_blt_left", 4},
      {"g_blt_top", 4}};

  // The loop catches names that should not be exported and wrong types or sizes; the two loops
  // after it catch names that are missing.
  for (const auto& [name, sym] : info.exported) {
    if (functions.count(name)) {
      EXPECT_EQ(sym.type, 2) << name;
    } else if (variables.count(name)) {
      EXPECT_EQ(sym.type, 1) << name;
      EXPECT_EQ(sym.size, variables.at(name)) << name;
    } else {
      ADD_FAILURE() << "unexpected export " << name;
    }
  }
  for (const auto& name : functions) EXPECT_TRUE(info.exported.count(name)) << "missing " << name;
  for (const auto& [name, size] : variables) EXPECT_TRUE(info.exported.count(name)) << "missing " << name;
  // 54 functions and 7 variables.
  EXPECT_EQ(info.exported.size(), 61u);
}

bool IsSanitizerRuntime(const std::string& name) {
  for (const char* prefix : {"libasan", "libubsan", "__asan", "__ubsan", "__sanitizer"}) {
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// The library calls nothing outside itself: the only libraries it names are
// the C run-time (for its start-up hooks, all weak) and, in instrumented
// builds, the sanitizer run-times.
TEST(VandrelExports, CallsNothingOfTheSystem) {
  // Undefined weak symbols were dropped by ReadElf, so the start-up hooks do not show up among the
  // imports.
  const ElfInfo info = ReadElf(VANDREL_LIBRARY_PATH);
  for (const std::string& lib : info.needed) {
    EXPECT_TRUE(lib == "libc.so.6" || IsSanitizerRuntime(lib)) << lib;
  }
  for (const std::string& name : info.imported) EXPECT_TRUE(IsSanitizerRuntime(name)) << "imports " << name;
}

}  // namespace
