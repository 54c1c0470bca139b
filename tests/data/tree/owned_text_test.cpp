// A node's texts never change once made, so copies share them: a copy holds the same characters,
// outlives its original, and a new text set on one leaves the others as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/tree/data_node.h"
#include "quor/status.h"

namespace quor_test {
namespace data_tree_owned_text_test {

using namespace quor;

TEST(OwnedText, ACopySharesTheCharactersAndOutlivesTheOriginal) {
  OwnedTextA copy;
  const char* shared = nullptr;
  {
    OwnedTextA original;
    ASSERT_EQ(original.Set("PP/S"), ZQ_OK);
    EXPECT_EQ(copy.CopyFrom(original), ZQ_OK);
    shared = original.Get();
    EXPECT_EQ(copy.Get(), shared);
  }
  // The original is gone; the copy still holds the text (a wrong count frees it here, which the
  // sanitizer build reports as a use after free).
  EXPECT_EQ(copy.Get(), shared);
  EXPECT_STREQ(copy.Get(), "PP/S");
}

TEST(OwnedText, SettingOneOfTheCopiesLeavesTheOthersTheirText) {
  OwnedTextW first, second, third;
  ASSERT_EQ(first.Set(u"/data/run.sdf"), ZQ_OK);
  second.CopyFrom(first);
  third.CopyFrom(second);
  const char16_t* shared = first.Get();

  ASSERT_EQ(second.Set(u"other.sdf"), ZQ_OK);
  EXPECT_EQ(std::u16string(second.Get()), u"other.sdf");
  EXPECT_NE(second.Get(), shared);
  EXPECT_EQ(first.Get(), shared);
  EXPECT_EQ(third.Get(), shared);

  first.Clear();
  EXPECT_FALSE(first.IsSet());
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_EQ(third.Get(), shared);
  EXPECT_EQ(std::u16string(third.Get()), u"/data/run.sdf");
}

TEST(OwnedText, SetCopiesTheGivenCharacters) {
  char buffer[] = "abc";
  OwnedTextA text;
  ASSERT_EQ(text.Set(buffer), ZQ_OK);
  buffer[0] = 'x';
  EXPECT_STREQ(text.Get(), "abc");
  // Its own characters, copied into a new text before the old one is let go.
  ASSERT_EQ(text.Set(text.Get()), ZQ_OK);
  EXPECT_STREQ(text.Get(), "abc");
}

TEST(OwnedText, CopyingItselfOrItsOwnCopyKeepsTheText) {
  OwnedTextA text, copy;
  ASSERT_EQ(text.Set("x unit"), ZQ_OK);
  const char* held = text.Get();
  EXPECT_EQ(text.CopyFrom(text), ZQ_OK);
  EXPECT_EQ(text.Get(), held);
  copy.CopyFrom(text);
  EXPECT_EQ(copy.CopyFrom(text), ZQ_OK);
  EXPECT_EQ(text.CopyFrom(copy), ZQ_OK);
  text.Clear();
  // Had a copy onto the same text counted a holder twice or let one go, this would be wrong
  // or freed.
  EXPECT_STREQ(copy.Get(), "x unit");
}

TEST(OwnedText, AnEmptyTextIsSetAndDiffersFromNone) {
  struct Case {
    const char* what;
    const char* set;
    bool is_set;
  };
  const Case cases[] = {{"empty", "", true}, {"none", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnedTextA text, copy;
    ASSERT_EQ(text.Set("before"), ZQ_OK);
    ASSERT_EQ(copy.Set("held"), ZQ_OK);
    ASSERT_EQ(text.Set(c.set), ZQ_OK);
    EXPECT_EQ(text.IsSet(), c.is_set);
    if (c.is_set)
      EXPECT_STREQ(text.Get(), "");
    else
      EXPECT_EQ(text.Get(), nullptr);
    // A copy takes the text as it is: an empty one, or none in place of its own.
    EXPECT_EQ(copy.CopyFrom(text), ZQ_OK);
    EXPECT_EQ(copy.IsSet(), c.is_set);
    EXPECT_EQ(copy.Get(), text.Get());
  }
}

TEST(OwnedText, SwapExchangesTheTextsAndKeepsTheirCopies) {
  OwnedTextA a, b, copy_of_a;
  ASSERT_EQ(a.Set("a"), ZQ_OK);
  ASSERT_EQ(b.Set("b"), ZQ_OK);
  copy_of_a.CopyFrom(a);
  const char* text_a = a.Get();
  const char* text_b = b.Get();
  a.Swap(b);
  EXPECT_EQ(a.Get(), text_b);
  EXPECT_EQ(b.Get(), text_a);
  b.Clear();
  EXPECT_STREQ(copy_of_a.Get(), "a");
  OwnedTextA none;
  a.Swap(none);
  EXPECT_FALSE(a.IsSet());
  EXPECT_STREQ(none.Get(), "b");
}

// A copy of a node (an undo version) holds its source's texts, not copies of them, and keeps
// them when the source is deleted or given new ones.
TEST(OwnedText, ANodeCopySharesTheTextsOfItsSource) {
  auto source = std::make_unique<cZqData>(0);
  NodeInfo* info = source->EditInfo();
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->file_name.Set(u"run.sdf"), ZQ_OK);
  ASSERT_EQ(info->source_path.Set(u"/data/run.sdf"), ZQ_OK);
  ASSERT_EQ(info->experiment_name.Set("PP/S"), ZQ_OK);
  ASSERT_EQ(source->x_unit.Set("s"), ZQ_OK);
  const cZqData copy(*source);
  EXPECT_EQ(copy.Info().file_name.Get(), source->Info().file_name.Get());
  EXPECT_EQ(copy.Info().source_path.Get(), source->Info().source_path.Get());
  EXPECT_EQ(copy.Info().experiment_name.Get(), source->Info().experiment_name.Get());
  EXPECT_EQ(copy.x_unit.Get(), source->x_unit.Get());
  EXPECT_FALSE(copy.Info().source_folder.IsSet());

  ASSERT_EQ(source->EditInfo()->experiment_name.Set("IRPP/S"), ZQ_OK);
  EXPECT_STREQ(copy.Info().experiment_name.Get(), "PP/S");
  source.reset();
  EXPECT_EQ(std::u16string(copy.Info().file_name.Get()), u"run.sdf");
  EXPECT_EQ(std::u16string(copy.Info().source_path.Get()), u"/data/run.sdf");
  EXPECT_STREQ(copy.x_unit.Get(), "s");
}

}  // namespace data_tree_owned_text_test
}  // namespace quor_test
