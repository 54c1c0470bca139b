/*
 * Checks the separated-list functions of the library, its text grooming and its id/name tables,
 * mostly with literal cases run in both 8-bit and wide form. Rows are written as 8-bit text; Widen
 * turns them into input for the wide functions and Narrow brings results back for comparison.
 * Adding and appending work through a pointer to a held block, which the test releases with Kill,
 * while parsing, deleting and grooming edit the caller's own buffer. The tests share no state and
 * can run in any order.
 */
#include "quor/string_lists.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "quor/memory.h"
#include "runtime/text/string_groom.h"
#include "runtime/text/string_lists.h"
#include "support/text_width_helpers.h"

namespace runtime_text_string_lists_test {

using quor_test::Narrow;
using quor_test::Widen;

void Kill(char** s) { KillStringA(reinterpret_cast<void**>(s)); }
void Kill(wchar** s) { KillString(reinterpret_cast<void**>(s)); }

// The separator goes in front of each added item, even the first one, so a list built from null
// begins with an empty item. Positions count from 1, which leaves 0 free to mean not found: ",a,b"
// holds "", "a" and "b", so "b" is at 3.
TEST(StringLists, AddingBuildsAListThatStartsWithTheSeparator) {
  char* list = nullptr;
  EXPECT_STREQ(StringsListAddItemA(&list, "a", ','), ",a");
  EXPECT_STREQ(StringsListAddItemA(&list, "b", ','), ",a,b");
  EXPECT_STREQ(list, ",a,b");
  EXPECT_EQ(StringsListFindItemA(list, "b", ',', 0, 0), 3u);  // item 1 is the empty one
  EXPECT_EQ(StringsListFindItemA(list, "x", ',', 0, 0), 0u);
  EXPECT_EQ(StringsListFindItemA(list, "", ',', 0, 0), 1u);
  EXPECT_EQ(StringsListFindItemA(list, nullptr, ',', 0, 0), 1u);
  EXPECT_EQ(StringsListAddItemA(nullptr, "a", ','), nullptr);
  Kill(&list);

  wchar* wide = nullptr;
  StringsListAddItem(&wide, u"\u00B5s", u';');
  // A null item adds the separator alone, so the list gains an empty last item.
  StringsListAddItem(&wide, nullptr, u';');
  EXPECT_EQ(std::u16string(wide), u";\u00B5s;");
  EXPECT_EQ(StringsListFindItem(wide, u"\u00B5s", u';', 0, 0), 2u);
  Kill(&wide);
}

// Items are groomed before the comparison but the searched text is not, so with flags 0 the item "
// b " is found as "b". The end of a list also answers a search for empty text: "a" gives 2, one
// past its only item, while "x,,y" gives 2 for the real empty item.
TEST(StringLists, FindingComparesGroomedItems) {
  struct Case {
    const char* list;
    const char* item;
    u32 ignore_case;
    u32 groom;
    u64 position;
  } cases[] = {
      {"a,b", "B", 1, 0, 2},       {"a,b", "B", 0, 0, 0},      {"a, b ,c", "b", 0, 0, 2},
      {"a, b ,c", "b", 0, 0x4, 0},  // trailing white kept: " b " is not "b"
      {"a,b", "A", 0, 0x100, 1},    // items upper-cased, the searched text is not
      {"a", "", 0, 0, 2},          {"", "", 0, 0, 1},          {"", "a", 0, 0, 0},
      {"x,,y", "", 0, 0, 2},       {"a\tb,c", "a b", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.item);
    EXPECT_EQ(StringsListFindItemA(c.list, c.item, ',', c.ignore_case, c.groom), c.position);
    EXPECT_EQ(StringsListFindItem(Widen(c.list).c_str(), Widen(c.item).c_str(), u',', c.ignore_case,
                                  c.groom),
              c.position);
  }
  EXPECT_EQ(StringsListFindItemA(nullptr, "a", ',', 0, 0), 0u);
  EXPECT_EQ(StringsListFindItemA(nullptr, "", ',', 0, 0), 1u);
}

// Each call takes one item, grooms it inside the caller's buffer and moves the cursor past it, so
// the buffer must be writable.
TEST(StringLists, ParsingWalksTheListInPlace) {
  char text[] = "x;y";
  char* cursor = text;
  char* item = nullptr;
  EXPECT_STREQ(StringsListParseItemA(&item, &cursor, ';', 0), "x");
  EXPECT_EQ(item, text);
  EXPECT_STREQ(StringsListParseItemA(&item, &cursor, ';', 0), "y");
  // A finished list yields empty items, not null, on further calls; a loop has to look at the
  // cursor to know when to stop.
  EXPECT_STREQ(StringsListParseItemA(&item, &cursor, ';', 0), "");
  EXPECT_EQ(*cursor, 0);
  EXPECT_STREQ(StringsListParseItemA(&item, &cursor, ';', 0), "");

  std::u16string wide = u"  a \t b ;\u00E9 ;";
  wchar* wcursor = wide.data();
  wchar* witem = nullptr;
  EXPECT_EQ(std::u16string(StringsListParseItem(&witem, &wcursor, u';', 0)), u"a b");
  EXPECT_EQ(std::u16string(StringsListParseItem(&witem, &wcursor, u';', 0x100)), u"\u00E9");
  // Grooming never touches bytes 0x80-0xFF of 8-bit text.
  char latin[] = " caf\xE9 ";
  char* lcursor = latin;
  EXPECT_STREQ(StringsListParseItemA(nullptr, &lcursor, ';', 0x100), "CAF\xE9");
  char* none = nullptr;
  // A null cursor gives null and also clears the item, which still pointed into text from the
  // earlier calls.
  EXPECT_EQ(StringsListParseItemA(&item, &none, ';', 0), nullptr);
  EXPECT_EQ(item, nullptr);
}

// Deleting removes one whole item and its separator; it never joins neighbouring items.
TEST(StringLists, DeletingRemovesWholeItemsOnly) {
  // The last item goes with the separator before it ("ab,a" becomes "ab"), others with the one
  // after. Only the first match is removed, so "b,a,a" becomes "b,a".
  struct Case {
    const char* list;
    const char* item;
    const char* after;
    bool removed;
  } cases[] = {
      {",ba,c", "a", ",ba,c", false},
      {",a,b", "a", ",b", true},
      {",a,b", "b", ",a", true},
      {"a", "a", "", true},
      {"ab,a", "a", "ab", true},
      {"x,ab,a,c", "a", "x,ab,c", true},
      {",a,b", "", "a,b", true},
      {"a,,b", "", "a,b", true},
      {"", "", "", false},
      {"a,b", "a,b", "a,b", false},
      {"b,a,a", "a", "b,a", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " - " + c.item);
    std::string a = c.list;
    EXPECT_EQ(StringsListDeleteItemA(a.data(), c.item, ','), c.removed);
    // Deletion shortens the text in place without changing the size of the std::string, so the
    // result is read up to its terminator.
    EXPECT_STREQ(a.c_str(), c.after);
    std::u16string w = Widen(c.list);
    EXPECT_EQ(StringsListDeleteItem(w.data(), Widen(c.item).c_str(), u','), c.removed);
    EXPECT_EQ(Narrow(w.c_str()), c.after);
  }
  EXPECT_FALSE(StringsListDeleteItemA(nullptr, "a", ','));
}

// The key must be the whole text before '=': "b" matches neither "ab=1" nor a bare "b". The item
// is appended with its trailing separator if it has one, hence "b=2;" but "c=3".
TEST(StringLists, AppendingAKeyedItem) {
  struct Case {
    const char* list;
    const char* key;
    const char* appended;
  } cases[] = {
      {"a=1;b=2;c=3", "b", "b=2;"}, {"a=1;b=2;c=3", "c", "c=3"}, {"a=1;b=2;c=3", "x", ""},
      {"ab=1;b=2", "b", "b=2"},     {"b;b=5", "b", "b=5"},       {"xb=1", "b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " ? " + c.key);
    char* held = nullptr;
    const std::string list = c.list;
    char* result = AppendItemFromListA(&held, c.key, list.c_str(), '=', ';');
    EXPECT_EQ(result, held);
    EXPECT_EQ(held ? std::string(held) : std::string(), c.appended);
    EXPECT_EQ(list, c.list);
    Kill(&held);

    wchar* wheld = nullptr;
    // Starting from held text shows that appending adds no separator of its own: "|p" and "b=2;"
    // give "|pb=2;".
    StringsListAddItem(&wheld, u"p", u'|');  // "|p"
    AppendItemFromList(&wheld, Widen(c.key).c_str(), Widen(c.list).c_str(), u'=', u';');
    EXPECT_EQ(Narrow(wheld), std::string("|p") + c.appended);
    Kill(&wheld);
  }
}

TEST(StringLists, ItemsAreGroomedByTheStringRules) {
  struct Case {
    const char* text;
    u32 flags;
    const char* result;
  } cases[] = {
      {"  a  \tb  ", 0, "a b"},     {"  a  \tb  ", 0x2, " a b"}, {"  a  \tb  ", 0x4, "a b "},
      {"  a  \tb  ", 0x8, "a   b"}, {"a \tb", 0x80, "a \tb"},    {"ab", 0x100, "AB"},
      {"aB", 0x300, "AB"},          {"aB", 0x200, "ab"},         {" a ", 0x8000, " a "},
      {"a\xE9", 0x1, "ai"},         {"a\xE9", 0, "a\xE9"},       {"\r\na", 0x20, "a"},
      {"a\r\nb", 0x20, "a\r b"},
  };
  for (const Case& c : cases) {
    std::string s = c.text;
    EXPECT_STREQ(quor::Groom(s.data(), c.flags), c.result) << c.text << " " << c.flags;
  }
  std::u16string w = u"  x\u00E9  \u00E9 ";
  // The wide letter stays as it is under 0x1, although the 8-bit row above turns \xE9 into "i".
  EXPECT_EQ(std::u16string(quor::Groom(w.data(), 0x1)), u"x\u00E9 \u00E9");
}

// A lookup succeeds when a row's name begins the given text, so "WINDOWS" and "WINDOW, 3" both
// find "WINDOW". The row with a null name ends the table.
TEST(StringLists, NamedIdTables) {
  const NamedIdA table[] = {{1, "WINDOW"}, {4, "QUANTIFY"}, {101, "REPORT"}, {0, nullptr}};
  EXPECT_EQ(NamedId_GetIdA(table, "QUANTIFY"), 4u);
  EXPECT_EQ(NamedId_GetIdA(table, "WINDOWS"), 1u);
  EXPECT_EQ(NamedId_GetIdA(table, "WINDOW, 3"), 1u);
  EXPECT_EQ(NamedId_GetIdA(table, "NOPE"), 0xFFFFFFFFu);
  EXPECT_EQ(NamedId_GetIdA(table, " WINDOW"), 0xFFFFFFFFu);  // no white is skipped
  EXPECT_EQ(NamedId_GetIdA(table, nullptr), 0xFFFFFFFFu);
  EXPECT_STREQ(NamedId_GetNameA(table, 101), "REPORT");
  EXPECT_EQ(NamedId_GetNameA(table, 0), nullptr);
  EXPECT_EQ(NamedId_GetNameA(table, 7), nullptr);

  const NamedId wide[] = {{2, u"FIT"}, {3, u"FITS"}, {9, u""}, {0, nullptr}};
  // Because "FIT" also begins "FITS", a longer name is reachable only if it stands before its
  // shorter prefix.
  EXPECT_EQ(NamedId_GetId(wide, u"FITS"), 2u);   // the first matching row wins
  EXPECT_EQ(NamedId_GetId(wide, u"other"), 9u);  // an empty name matches every text
  EXPECT_EQ(NamedId_GetId(wide, nullptr), 0u);
  const NamedId none[] = {{0, nullptr}};
  // The wide lookup reports a miss as 0, the 8-bit one as 0xFFFFFFFF, so callers cannot share one
  // check.
  EXPECT_EQ(NamedId_GetId(none, u"FIT"), 0u);
  EXPECT_EQ(std::u16string(NamedId_GetName(wide, 3)), u"FITS");
  EXPECT_EQ(NamedId_GetName(nullptr, 3), nullptr);
}

}  // namespace runtime_text_string_lists_test
