/*
 * GoogleTest suites for the shared handle, growable array, linked list, string, string-keyed map
 * and the hash that picks the map's bucket. The subjects build on each other: an array holds its
 * block through a SharedRef, a string keeps its characters in an array, and a map entry holds a
 * SharedRef to its value. Lifetimes are observed through small types with static counters. Those
 * counters outlive a single test, so a test that reads one sets it to zero first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/hash_lookup2.h"
#include "core/list.h"
#include "core/shared_ref.h"
#include "core/string.h"
#include "core/string_hash_map.h"

namespace {

// Counts constructions and destructions so tests can see each element die
// exactly once.
struct Counted {
  static int alive;
  static int destroyed;
  int value = 0;
  Counted() { ++alive; }
  // Written out because an implicit copy constructor would not raise alive, and the copy's
  // destructor would then push it below zero. Assignment creates no object and needs no counting.
  Counted(const Counted& o) : value(o.value) { ++alive; }
  Counted& operator=(const Counted&) = default;
  ~Counted() {
    --alive;
    ++destroyed;
  }
};
int Counted::alive = 0;
int Counted::destroyed = 0;

struct Base {
  // Derived has a counter of the same name that hides this one, so deleting a Derived through a
  // Base handle raises each of them once.
  static int destroyed;
  virtual ~Base() { ++destroyed; }
};
int Base::destroyed = 0;
struct Derived : Base {
  static int destroyed;
  ~Derived() override { ++destroyed; }
};
int Derived::destroyed = 0;

// Node of an object chain held through handles, for the aliasing fault.
struct Link {
  int id = 0;
  SharedRef<Link> next;
};

}  // namespace

TEST(SharedRefTest, CountsAndLastReleaseDestroys) {
  Base::destroyed = Derived::destroyed = 0;
  SharedRef<Base> a;
  EXPECT_EQ(a.Get(), nullptr);
  EXPECT_EQ(a.holder, nullptr);
  a.Reset(new Derived);
  EXPECT_EQ(a.RefCount(), 1);
  {
    SharedRef<Base> b = a;
    SharedRef<Base> c;
    c = b;
    EXPECT_EQ(a.RefCount(), 3);
    EXPECT_EQ(b.Get(), a.Get());
  }
  EXPECT_EQ(a.RefCount(), 1);
  a.Release();
  EXPECT_EQ(a.Get(), nullptr);
  EXPECT_EQ(Derived::destroyed, 1);  // through the virtual destructor
  EXPECT_EQ(Base::destroyed, 1);
}

TEST(SharedRefTest, SelfAssignmentAndResetWithHeldObject) {
  Base::destroyed = 0;
  SharedRef<Base> a;
  a.Reset(new Base);
  Base* raw = a.Get();
  // The alias makes source and target the same handle. An assignment that released first would
  // drop the count from 1 to 0 and destroy the object it is about to keep.
  SharedRef<Base>& same = a;
  a = same;
  EXPECT_EQ(a.Get(), raw);
  EXPECT_EQ(a.RefCount(), 1);
  a.Reset(raw);  // the object already held: nothing happens
  EXPECT_EQ(a.Get(), raw);
  EXPECT_EQ(Base::destroyed, 0);
  a.Reset(nullptr);
  EXPECT_EQ(Base::destroyed, 1);
  EXPECT_EQ(a.Get(), nullptr);
}

TEST(SharedRefTest, AssigningAHandleReachableOnlyThroughTheOldObject) {
  // node = node->next, where node holds the only reference to the first link:
  // the next link must be referenced before the first one is destroyed.
  SharedRef<Link> node;
  node.Reset(new Link{1, {}});
  node->next.Reset(new Link{2, {}});
  node->next->next.Reset(new Link{3, {}});
  // The handle on the right lives inside link 1, which dies during this assignment. Link 2 rises
  // to a count of 2 when it is taken and falls back to 1 when link 1 is destroyed together with
  // its next handle.
  node = node->next;
  ASSERT_TRUE(node);
  EXPECT_EQ(node->id, 2);
  EXPECT_EQ(node.RefCount(), 1);
  node = node->next;
  EXPECT_EQ(node->id, 3);
}

TEST(SharedRefTest, ArrayOfClassValuesDiesOnceAtLastRelease) {
  Counted::alive = Counted::destroyed = 0;
  SharedRef<Counted[]> block;
  block.Reset(new Counted[5]);
  SharedRef<Counted[]> copy = block;
  block.Release();
  EXPECT_EQ(Counted::destroyed, 0);
  copy.Release();
  EXPECT_EQ(Counted::destroyed, 5);
  EXPECT_EQ(Counted::alive, 0);
}

// Growth table: starting shape, operation, resulting capacity and count.
TEST(ArrayTest, GrowthTable) {
  // op 0 writes through At(index); op 1 inserts n copies at index. The want fields give the shape
  // expected afterwards, with growBy 8 in every row.
  struct Case {
    const char* name;
    int capacity, count, op, index, n;
    int wantCapacity, wantCount;
  };
  // If one step is enough, capacity grows by growBy: index 19 on 16 slots gives 16 + 8 = 24.
  // Beyond one step the operations differ: At(100) expects 100 + 8 = 108, while InsertAt expects
  // just the room it needs, 4 + 20 = 24 or 8 + 9 = 17. At raises count to index + 1, but index 5
  // of 12 leaves it at 12.
  const Case cases[] = {
      {"At(19) on 16/8", 16, 0, 0, 19, 0, 24, 20},
      {"At(100) on 16/8", 16, 0, 0, 100, 0, 108, 101},
      {"At within capacity", 16, 3, 0, 10, 0, 16, 11},
      {"At below count", 16, 12, 0, 5, 0, 16, 12},
      {"InsertAt(0, v, 20) on 4/8", 8, 4, 1, 0, 20, 24, 24},
      {"InsertAt grows by step", 8, 8, 1, 8, 3, 16, 11},
      {"InsertAt doubles count", 8, 8, 1, 0, 9, 17, 17},
      {"InsertAt within capacity", 8, 4, 1, 2, 2, 8, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Array<int> a;
    ASSERT_TRUE(a.SetCapacity(c.capacity, 8));
    // At extends count as it goes, so this loop sets the starting count and gives each slot a
    // distinct value that shows where it ends up after the operation.
    for (int i = 0; i < c.count; ++i) a.At(i) = 100 + i;
    if (c.op == 0) {
      a.At(c.index) = -1;
    } else {
      a.InsertAt(c.index, -7, c.n);
    }
    EXPECT_EQ(a.capacity, c.wantCapacity);
    EXPECT_EQ(a.count, c.wantCount);
    EXPECT_EQ(a.growBy, 8);
    if (c.op == 1) {
      // An insert splits the old contents at index. With index 2, n 2 and count 4, slots 0 and 1
      // stay, 2 and 3 take the new value, and the old 2 and 3 move to 4 and 5.
      for (int i = 0; i < c.index; ++i) EXPECT_EQ(a[i], 100 + i);
      for (int i = c.index; i < c.index + c.n; ++i) EXPECT_EQ(a[i], -7);
      for (int i = c.index; i < c.count; ++i) EXPECT_EQ(a[i + c.n], 100 + i);
    } else {
      for (int i = 0; i < c.count && i != c.index; ++i) EXPECT_EQ(a[i], 100 + i);
    }
  }
}

TEST(ArrayTest, SetCapacityKeepsPrefixAndZeroReleases) {
  Array<int> a;
  for (int i = 0; i < 10; ++i) a.At(i) = i;
  ASSERT_TRUE(a.SetCapacity(4, 2));
  EXPECT_EQ(a.count, 4);
  EXPECT_EQ(a.capacity, 4);
  EXPECT_EQ(a.growBy, 2);
  EXPECT_EQ(a[3], 3);
  a.SetCapacity(0, 8);
  EXPECT_EQ(a.Data(), nullptr);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, 0);
}

TEST(ArrayTest, AssignedArraysShareUntilOneGrows) {
  Array<int> b;
  ASSERT_TRUE(b.SetCapacity(4, 8));
  b.At(0) = 1;
  Array<int> a;
  a = b;
  EXPECT_EQ(a.Data(), b.Data());
  EXPECT_EQ(b.data.RefCount(), 2);
  a.At(0) = 42;  // within capacity: the shared block
  EXPECT_EQ(b[0], 42);
  a.At(2) = 5;
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(b.count, 1);  // counts are independent
  a.At(10) = 9;           // grows: A gets a block of its own
  EXPECT_NE(a.Data(), b.Data());
  a.At(0) = 7;
  EXPECT_EQ(b[0], 42);
  EXPECT_EQ(a[0], 7);
  EXPECT_EQ(b.data.RefCount(), 1);
}

TEST(ArrayTest, GrowingHandlesKeepsTheirCounts) {
  SharedRef<Base> h;
  h.Reset(new Base);
  Array<SharedRef<Base>> a;
  // The count is h itself plus five slots. Growth must create and destroy handle copies in equal
  // number; moving raw bytes and then running the old destructors would leave the count too low.
  for (int i = 0; i < 5; ++i) a.SetAt(i, h);
  EXPECT_EQ(h.RefCount(), 6);
  a.At(50);
  EXPECT_EQ(h.RefCount(), 6);  // the old block's copies are gone
  a.InsertAt(0, h, 30);
  EXPECT_EQ(h.RefCount(), 36);
  a.ReleaseData();
  EXPECT_EQ(h.RefCount(), 1);
}

TEST(ArrayTest, ElementsDieOnceAtLastReleaseOfSharedBlock) {
  Counted::alive = Counted::destroyed = 0;
  {
    Array<Counted> a;
    a.At(2).value = 3;  // a block of 8 elements
    const int made = Counted::alive;
    Array<Counted> b = a;
    Array<Counted> c;
    c = b;
    EXPECT_EQ(Counted::alive, made);  // sharing copies no elements
    a.ReleaseData();
    b.ReleaseData();
    EXPECT_EQ(Counted::destroyed, 0);
  }
  EXPECT_EQ(Counted::alive, 0);
}

TEST(ArrayTest, ArraysOfArraysAndSelfAliasing) {
  // row = row.At(0): the inner block is referenced before the outer dies.
  Array<Array<int>> outer;
  outer.At(0).At(0) = 11;
  Array<Array<int>> alias = outer;
  outer.ReleaseData();
  // row shares the inner block, which otherwise belongs to an element of the outer one. Releasing
  // alias destroys the outer block, and the 11 must survive through row alone.
  Array<int> row = alias.At(0);
  alias.ReleaseData();
  EXPECT_EQ(row[0], 11);
  Array<int>& sameRow = row;
  row = sameRow;
  EXPECT_EQ(row[0], 11);

  // Inserting or setting an element of the array itself while it grows.
  Array<std::string> s;
  s.At(0) = "first";
  s.At(1) = "second";
  ASSERT_EQ(s.capacity, 8);
  // The argument refers into the block being replaced, since 2 + 10 = 12 elements do not fit in 8
  // slots. Its value must be secured before the old block goes. Copies then fill slots 0 to 9, and
  // the old pair moves to 10 and 11.
  s.InsertAt(0, s[1], 10);
  EXPECT_EQ(s[0], "second");
  EXPECT_EQ(s[11], "second");
  EXPECT_EQ(s[10], "first");
  s.SetAt(40, s[10]);
  EXPECT_EQ(s[40], "first");
}

TEST(ArrayTest, ShareAndResetData) {
  Array<int> a;
  a.At(3) = 4;
  Array<int> b;
  b.ShareData(a);
  EXPECT_EQ(b.Data(), a.Data());
  EXPECT_EQ(b.count, 0);
  int* raw = new int[4]{1, 2, 3, 4};
  // b takes ownership of the new[] block here, so the test must not delete raw, and b's reference
  // to a's block is dropped.
  b.ResetData(raw);
  EXPECT_EQ(b.Data(), raw);
  EXPECT_EQ(a.data.RefCount(), 1);
  b.ReleaseData();
  EXPECT_EQ(b.Data(), nullptr);
}

namespace {
struct IntNode : ListNode {
  static int freed;
  int value;
  explicit IntNode(int v) : value(v) {}
  ~IntNode() { ++freed; }
};
int IntNode::freed = 0;
}  // namespace

TEST(ListTest, PushPopRemoveAndDeleteAll) {
  IntNode::freed = 0;
  List list;
  EXPECT_EQ(list.PopFront(), nullptr);
  IntNode* n[4];
  for (int i = 0; i < 4; ++i) list.PushBack(n[i] = new IntNode(i));
  EXPECT_EQ(list.count, 4);
  EXPECT_EQ(list.Head(), n[0]);
  EXPECT_EQ(list.tail, n[3]);
  EXPECT_EQ(List::Next(n[1]), n[2]);
  EXPECT_EQ(List::Prev(n[1]), n[0]);

  // Remove unlinks the node and clears its pointers but does not delete it, so the test frees it
  // later. Middle, tail and head are tried because each changes different neighbours and end
  // pointers.
  EXPECT_EQ(list.Remove(n[2]), n[2]);  // middle
  EXPECT_EQ(n[2]->next, nullptr);
  EXPECT_EQ(n[2]->prev, nullptr);
  EXPECT_EQ(List::Next(n[1]), n[3]);
  EXPECT_EQ(List::Prev(n[3]), n[1]);
  list.Remove(n[3]);  // tail
  EXPECT_EQ(list.tail, n[1]);
  EXPECT_EQ(list.PopFront(), n[0]);  // head
  EXPECT_EQ(list.Head(), n[1]);
  EXPECT_EQ(n[1]->prev, nullptr);
  EXPECT_EQ(list.count, 1);
  delete n[0];
  delete n[2];
  delete n[3];

  list.PushBack(new IntNode(9));
  // Two nodes are still linked, n[1] and the one holding 9; with the three deleted by hand, freed
  // reaches 5.
  list.DeleteAll<IntNode>();
  EXPECT_EQ(IntNode::freed, 5);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
}

TEST(StringTest, BlocksLengthsAndNull) {
  String none;
  EXPECT_EQ(none.CStr(), nullptr);
  EXPECT_EQ(none.Length(), 0);
  String fromNull(nullptr);
  EXPECT_EQ(fromNull.CStr(), nullptr);
  EXPECT_EQ(fromNull.chars.Data(), nullptr);
  String s("hello");
  EXPECT_EQ(s.Length(), 5);
  EXPECT_EQ(s.chars.count, 6);
  EXPECT_STREQ(s.CStr(), "hello");
  String empty("");
  EXPECT_EQ(empty.Length(), 0);
  EXPECT_STREQ(empty.CStr(), "");
  EXPECT_TRUE(empty == none);
}

TEST(StringTest, AssignDetachesFromSharedBlock) {
  String a("shared text");
  String b;
  b = a;
  EXPECT_EQ(a.CStr(), b.CStr());
  EXPECT_EQ(a.chars.data.RefCount(), 2);
  b.Assign("other");
  EXPECT_STREQ(a.CStr(), "shared text");
  EXPECT_STREQ(b.CStr(), "other");
  EXPECT_EQ(a.chars.data.RefCount(), 1);
  b.Assign(nullptr);
  EXPECT_EQ(b.CStr(), nullptr);
  EXPECT_EQ(b.chars.capacity, 0);
  // Reuses its own block when it is large enough.
  const char* block = a.CStr();
  a.Assign("short");
  EXPECT_EQ(a.CStr(), block);
  EXPECT_EQ(a.chars.count, 6);
}

TEST(StringTest, AssignFromItsOwnTextAndSelfAssignment) {
  String s("abcdef");
  // The source points into the string's own block, so freeing or overwriting that block before the
  // text is read would lose it.
  s.Assign(s.CStr() + 2);
  EXPECT_STREQ(s.CStr(), "cdef");
  s.Assign(s.CStr());
  EXPECT_STREQ(s.CStr(), "cdef");
  String& same = s;
  s = same;
  EXPECT_STREQ(s.CStr(), "cdef");
  EXPECT_EQ(s.chars.data.RefCount(), 1);
}

TEST(StringTest, CompareIsExactAndUnsigned) {
  EXPECT_TRUE(String("Art") == String("Art"));
  EXPECT_FALSE(String("Art") == String("art"));
  EXPECT_LT(String("abc").Compare(String("abd")), 0);
  // As a signed char 0xE9 would be -23 and sort below 'z' (122); as an unsigned byte it is 233.
  EXPECT_GT(String("\xE9").Compare(String("z")), 0);  // 0xE9 above 'z'
  EXPECT_EQ(String("x").Compare(String("x")), 0);
  EXPECT_LT(String().Compare(String("a")), 0);
}

TEST(StringTest, EraseMovesTailAndKeepsOtherSharers) {
  String s("abcdefgh");
  String other = s;
  s.Erase(2, 3);
  EXPECT_STREQ(s.CStr(), "abfgh");
  EXPECT_EQ(s.Length(), 5);
  EXPECT_STREQ(other.CStr(), "abcdefgh");
  s.Erase(3, 100);  // cut to the end
  EXPECT_STREQ(s.CStr(), "abf");
  // Positions outside the text change nothing: -1 lies before it, and 3 is the length, where only
  // the NUL stands.
  s.Erase(-1, 2);
  s.Erase(3, 1);
  EXPECT_STREQ(s.CStr(), "abf");
}

namespace {
// A second, independent rendering of the lookup2 hash, written the way the
// original reference does it: a byte pointer, an explicit length and a
// table-free tail.
uint32_t ReferenceLookup2(const unsigned char* k, uint32_t length, uint32_t initval) {
  auto rot = [](uint32_t& a, uint32_t& b, uint32_t& c) {
    // One loop stands for nine mixing steps by rotating the roles: step 0 changes a using b and c,
    // step 1 changes b using c and a, step 2 changes c using a and b, then the cycle repeats with
    // the next shifts.
    const int shifts[9] = {13, 8, 13, 12, 16, 5, 3, 10, 15};
    uint32_t* v[3] = {&a, &b, &c};
    for (int step = 0; step < 9; ++step) {
      uint32_t& x = *v[step % 3];
      uint32_t& y = *v[(step + 1) % 3];
      uint32_t& z = *v[(step + 2) % 3];
      x -= y;
      x -= z;
      // a and c shift right, b shifts left.
      if (step % 3 == 1) {
        x ^= z << shifts[step];
      } else {
        x ^= z >> shifts[step];
      }
    }
  };
  uint32_t a = 0x9e3779b9, b = 0x9e3779b9, c = initval;
  uint32_t len = length;
  while (len >= 12) {
    uint32_t w[3] = {0, 0, 0};
    // Builds each word lowest byte first, whatever the machine's byte order: byte 5 goes into
    // w[1], shifted left by 8.
    for (int i = 0; i < 12; ++i) w[i / 4] += uint32_t(k[i]) << (8 * (i % 4));
    a += w[0];
    b += w[1];
    c += w[2];
    rot(a, b, c);
    k += 12;
    len -= 12;
  }
  // The total length is added, not the remainder. The tail keeps off the lowest byte of c for this
  // reason: byte 8 is shifted by 8, and byte 10, the last a tail can have, by 24.
  c += length;
  for (uint32_t i = 0; i < len; ++i) {
    if (i < 4) {
      a += uint32_t(k[i]) << (8 * i);
    } else if (i < 8) {
      b += uint32_t(k[i]) << (8 * (i - 4));
    } else {
      c += uint32_t(k[i]) << (8 * (i - 7));
    }
  }
  rot(a, b, c);
  return c;
}
}  // namespace

TEST(HashLookup2Test, MatchesIndependentTranscription) {
  // Lengths sit on both sides of the points where the path changes: 3 and 4 inside the tail, 11,
  // 12 and 13 around one full block. The last entry needs its explicit size because it contains a
  // NUL.
  std::vector<std::string> keys = {"", "a", "ab", "abc", "abcd", "abcdefg", "abcdefghijk",
                                   "abcdefghijkl", "abcdefghijklm", "art\\mousecur.qva",
                                   "ART\\MOUSECUR.QVA", "sounds\\gen\\gen_click.wav",
                                   std::string(1, '\xE9'), std::string("\xff\x80\x7f\x00z", 5)};
  std::string longKey;
  // 37 is odd, so the first 256 steps yield every byte value once; 300 bytes are 25 full blocks
  // with no tail.
  for (int i = 0; i < 300; ++i) longKey += char(i * 37);
  keys.push_back(longKey);
  for (const std::string& k : keys) {
    for (uint32_t init : {0u, 1u, 0xDEADBEEFu}) {
      EXPECT_EQ(HashLookup2(k.data(), init, uint32_t(k.size())),
                ReferenceLookup2(reinterpret_cast<const unsigned char*>(k.data()), uint32_t(k.size()), init))
          << k.size() << " " << init;
    }
  }
  // Known values; the empty text is the plain mix of the initial state.
  EXPECT_EQ(HashLookup2(nullptr, 0, 0), 0xBD49D10Du);
  EXPECT_EQ(HashLookup2("art\\mousecur.qva", 0, 16), 0xEAFC8575u);
  EXPECT_EQ(HashLookup2("ART\\MOUSECUR.QVA", 0, 16), 0xE4C8E13Fu);
  EXPECT_EQ(HashLookup2("\xE9", 0, 1), 0x917FA5A8u);
}

TEST(HashLookup2Test, ReadsNoBytePastLength) {
  // Under AddressSanitizer a read past the end of this exact-size block fails.
  for (uint32_t n = 0; n < 30; ++n) {
    std::vector<unsigned char> block(n, 0x5A);
    (void)HashLookup2(block.data(), 0, n);
  }
}

namespace {
struct Value {
  static int destroyed;
  int v;
  explicit Value(int x) : v(x) {}
  ~Value() { ++destroyed; }
};
int Value::destroyed = 0;

// When the result is a temporary passed to Insert, it dies with that statement, and the map's own
// reference keeps the value alive.
SharedRef<Value> MakeValue(int v) {
  SharedRef<Value> r;
  r.Reset(new Value(v));
  return r;
}

class CountingMap : public StringHashMap<Value> {
 public:
  int deleted = 0;
  // Forwards to the base so the entry still gets its normal handling. The test calls Clear
  // explicitly because a virtual call made from the base destructor would no longer reach this
  // override.
  void DeleteNode(Entry* e) override {
    ++deleted;
    StringHashMap<Value>::DeleteNode(e);
  }
};
}  // namespace

TEST(StringHashMapTest, InsertFindReplaceAndCaseCounts) {
  StringHashMap<Value> map;
  // The argument is an exponent: 1 << 4 = 16 buckets. A power of two lets the low bits of the hash
  // choose the bucket, as the hash & 15 check below shows.
  ASSERT_TRUE(map.Init(4));
  EXPECT_EQ(map.BucketCount(), 16);
  EXPECT_TRUE(map.Insert(String("art\\a.qva"), MakeValue(1)));
  EXPECT_TRUE(map.Insert(String("ART\\A.QVA"), MakeValue(2)));
  EXPECT_EQ(map.Count(), 2);
  ASSERT_NE(map.Find(String("art\\a.qva")), nullptr);
  EXPECT_EQ(map.Find(String("art\\a.qva"))->value->v, 1);
  EXPECT_EQ(map.Find(String("ART\\A.QVA"))->value->v, 2);
  EXPECT_EQ(map.Find(String("Art\\a.qva")), nullptr);

  Value::destroyed = 0;
  SharedRef<Value> three = MakeValue(3);
  EXPECT_TRUE(map.Insert(String("art\\a.qva"), three));  // replaces the value
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(Value::destroyed, 1);
  EXPECT_EQ(three.RefCount(), 2);
  StringHashEntry<Value>* e = map.Find(String("art\\a.qva"));
  EXPECT_EQ(e->value.Get(), three.Get());
  EXPECT_EQ(uint32_t(e->bucket), HashLookup2("art\\a.qva", 0, 9) & 15u);
}

TEST(StringHashMapTest, ManyKeysChainAndClear) {
  CountingMap map;
  ASSERT_TRUE(map.Init(2));
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(map.Insert(String(("k" + std::to_string(i)).c_str()), MakeValue(i)));
  }
  EXPECT_EQ(map.Count(), 100);
  for (int i = 0; i < 100; ++i) {
    auto* e = map.Find(String(("k" + std::to_string(i)).c_str()));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value->v, i);
  }
  int seen = 0;
  map.ForEach([&](const StringHashEntry<Value>&) { ++seen; });
  EXPECT_EQ(seen, 100);
  map.Clear();
  EXPECT_EQ(map.deleted, 100);
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.BucketCount(), 0);
}

TEST(StringHashMapTest, RemoveSingleEntries) {
  Value::destroyed = 0;
  StringHashMap<Value> map;
  ASSERT_TRUE(map.Init(0));  // one chain: removal from head, middle and tail
  // New entries go in at the head, so the single chain reads d, c, b, a, and the removals below
  // depend on that order.
  for (const char* k : {"a", "b", "c", "d"}) map.Insert(String(k), MakeValue(k[0]));
  EXPECT_TRUE(map.Remove(String("c")));  // second in the chain
  EXPECT_EQ(Value::destroyed, 1);
  EXPECT_FALSE(map.Remove(String("c")));
  EXPECT_TRUE(map.Remove(String("d")));  // head
  EXPECT_TRUE(map.Remove(String("a")));  // tail
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(map.Find(String("b"))->value->v, 'b');
  EXPECT_EQ(map.Find(String("a")), nullptr);
  SharedRef<Value> held = map.Find(String("b"))->value;
  EXPECT_TRUE(map.Remove(String("b")));
  EXPECT_EQ(held->v, 'b');  // a value still held elsewhere survives
  EXPECT_EQ(map.Count(), 0);
}

TEST(StringHashMapTest, BadKeysAndUninitialisedMaps) {
  StringHashMap<Value> map;
  EXPECT_EQ(map.Find(String("x")), nullptr);  // never initialised
  EXPECT_FALSE(map.Insert(String("x"), MakeValue(1)));
  EXPECT_FALSE(map.Remove(String("x")));
  ASSERT_TRUE(map.Init(3));
  EXPECT_FALSE(map.Insert(String(), MakeValue(1)));  // a key without text
  EXPECT_FALSE(map.Insert(String(nullptr), MakeValue(1)));
  EXPECT_EQ(map.Find(String()), nullptr);
  EXPECT_FALSE(map.Remove(String()));
  EXPECT_TRUE(map.Insert(String(""), MakeValue(7)));  // the empty text is a key
  EXPECT_EQ(map.Find(String(""))->value->v, 7);
  map.Clear();
  EXPECT_EQ(map.Find(String("")), nullptr);  // cleared: no buckets
  EXPECT_FALSE(map.Insert(String("y"), MakeValue(2)));
  // 1 << 31 does not fit a signed 32-bit int and a negative shift is undefined, so both exponents
  // must be refused before shifting.
  EXPECT_FALSE(map.Init(31));
  EXPECT_FALSE(map.Init(-1));
}
