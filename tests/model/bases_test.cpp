#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/classifiers.h"
#include "model/bases.h"
#include "model/work_period.h"

namespace morvel {
namespace {

TEST(BasesTest, SortedWithoutDuplicatesIgnoringCase) {
  TBases b;
  EXPECT_TRUE(b.Add("27-ГД"));
  EXPECT_TRUE(b.Add("27-1"));
  EXPECT_FALSE(b.Add("27-1"));
  EXPECT_FALSE(b.Add("27-гд"));
  EXPECT_EQ(b.Count(), 2);
  EXPECT_EQ(b.DelimitedText(), "27-1,27-ГД");
  EXPECT_EQ(b[1], "27-ГД");  // the first spelling stays
  EXPECT_TRUE(b.Contains("27-Гд"));
}

TEST(BasesTest, QuotesCodesWithBlanksQuotesOrDelimiters) {
  TBases b;
  b.Add("Б В");
  b.Add("А\"Б");
  b.Add("В,Г");
  b.Add("Г");
  EXPECT_EQ(b.DelimitedText(), "\"А\"\"Б\",\"Б В\",\"В,Г\",Г");

  TBases back;
  back.Add("старый");
  back.SetDelimitedText(b.DelimitedText());
  EXPECT_EQ(back.DelimitedText(), b.DelimitedText());
  EXPECT_FALSE(back.Contains("старый"));

  back.SetDelimitedText(" 27-2 ,, 27-1 27-3,");  // blanks separate too; empty codes are dropped
  EXPECT_EQ(back.DelimitedText(), "27-1,27-2,27-3");

  TCodeSet wc(';');
  wc.Add("3.1");
  wc.Add("2");
  wc.Add("a;b");
  EXPECT_EQ(wc.DelimitedText(), "2;3.1;\"a;b\"");
}

TEST(BasesTest, HasBasesIsASubstringTest) {
  TBases b;
  b.Add("27-10");
  EXPECT_TRUE(b.HasBases("27-1"));
  EXPECT_FALSE(b.HasBases("27-2"));
  b.Add("27-ГД");
  TBases probe;  // "27-10,27-Г" stands inside "27-10,27-ГД"
  probe.Add("27-Г");
  probe.Add("27-10");
  EXPECT_TRUE(b.HasBases(probe));
  TBases probe2;  // "27-1,27-ГД" does not
  probe2.Add("27-ГД");
  probe2.Add("27-1");
  EXPECT_FALSE(b.HasBases(probe2));
}

TEST(BasesTest, AddReplacesOutdatedCodesButCopyingKeepsThem) {
  TClassifiers c;
  c.Add(TClassifierType::ctReplaceFrom, {"X1", "Y2", "Q"});
  c.Add(TClassifierType::ctReplaceTo, {"Y2", "Z3"});  // Q has no partner

  TBases raw;
  raw.Add("X1");  // no classifier installed yet: no replacement
  {
    TClassifiersScope scope(c);
    EXPECT_EQ(ReplaceByClassifier("X1"), "Z3");  // chained
    EXPECT_EQ(ReplaceByClassifier("Q-X1"), "Q-Z3");
    EXPECT_EQ(ReplaceByClassifier("x1"), "x1");  // case-sensitive

    TBases b;
    b.Add("X1");
    b.Add("Q");
    EXPECT_EQ(b.DelimitedText(), "Q,Z3");

    TBases copy(raw);
    EXPECT_EQ(copy.DelimitedText(), "X1");
    TBases all;
    all.AddStrings(raw);
    EXPECT_EQ(all.DelimitedText(), "X1");
    TBases parsed;
    parsed.SetDelimitedText("X1,Y2");
    EXPECT_EQ(parsed.DelimitedText(), "Z3");
  }
  EXPECT_EQ(ReplaceByClassifier("X1"), "X1");
}

// A set that tells its owner of changes, as a period's bases do.
class TCountingBases : public TBases {
 public:
  explicit TCountingBases(int& calls) : fCalls(calls) {}
  using TBases::operator=;

 private:
  void OnChange() override { ++fCalls; }
  int& fCalls;
};

TEST(BasesTest, ChangeHandlerStaysWithItsOwner) {
  int calls = 0;
  TCountingBases owned(calls);
  owned.Add("А");
  EXPECT_EQ(calls, 1);
  owned.Add("А");  // ignored duplicate: no change
  EXPECT_EQ(calls, 1);
  owned.SetDelimitedText("Б,В,Г");
  EXPECT_EQ(calls, 2);  // one change for the whole text

  TBases copy(owned);
  copy.Add("Д");
  EXPECT_EQ(calls, 2);  // the copy has no handler
  TBases other;
  other.Add("Е");
  owned = other;
  EXPECT_EQ(calls, 3);  // the target keeps and runs its own
  other.Add("Ж");
  EXPECT_EQ(calls, 3);

  // Periods: assigning one period's bases to another changes only the target.
  auto a = std::make_shared<TWorkPeriod>();
  auto b = std::make_shared<TWorkPeriod>();
  a->Rate = 0.5;
  b->Rate = 0.5;
  TBases flight;
  flight.Add("САМОЛЕТ");
  b->Bases() = flight;
  EXPECT_EQ(b->Rate, 1.0);
  EXPECT_EQ(a->Rate, 0.5);
  b->Rate = 0.5;
  a->Bases() = std::move(b->Bases());
  EXPECT_EQ(a->Rate, 1.0);
  EXPECT_EQ(b->Rate, 0.5);
}

// A copied period takes its bases this way: into an empty set the codes come
// in order, quoted for the target's own delimiter, and the target's handler runs.
TEST(BasesTest, AllCodesOfAnotherSetComeInOrderAndTellTheTarget) {
  int calls = 0;
  TCountingBases target(calls);
  TBases source;
  source.SetDelimitedText("Г,\"А Б\",В");
  target.AddStrings(source);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(target.DelimitedText(), "\"А Б\",В,Г");
  target.Add("Д");
  EXPECT_EQ(source.DelimitedText(), "\"А Б\",В,Г");  // the source is not changed with it
  TCodeSet semicolons(';');
  semicolons.AddStrings(source);
  EXPECT_EQ(semicolons.DelimitedText(), "\"А Б\";В;Г");
  TCountingBases none(calls);
  none.AddStrings(TBases());
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(calls, 3);
}

// Sets of equal contents share their codes: a change to one must reach no
// other, whatever the spelling, the delimiter, or how many sets there are.
TEST(BasesTest, EqualSetsShareNothingAChangeCouldReach) {
  TBases a;
  a.SetDelimitedText("27-1,27-ГД");
  TBases b;
  b.Add("27-ГД");
  b.Add("27-1");
  TBases lower;
  lower.SetDelimitedText("27-гд,27-1");
  EXPECT_EQ(a.DelimitedText(), b.DelimitedText());
  EXPECT_EQ(lower.DelimitedText(), "27-1,27-гд");  // its own spelling, not the one met first

  b.Add("27-2");
  TBases c(a);
  c.Clear();
  EXPECT_EQ(a.DelimitedText(), "27-1,27-ГД");
  EXPECT_EQ(b.DelimitedText(), "27-1,27-2,27-ГД");
  EXPECT_TRUE(c.Empty());
  EXPECT_EQ(c.DelimitedText(), "");

  TCodeSet semicolons(';');
  semicolons.SetDelimitedText("27-1");
  TCodeSet commas(',');
  commas.SetDelimitedText("27-1");
  semicolons.Add("a,b");
  commas.Add("a,b");
  EXPECT_EQ(semicolons.DelimitedText(), "27-1;a,b");
  EXPECT_EQ(commas.DelimitedText(), "27-1,\"a,b\"");

  TBases moved(std::move(b));
  EXPECT_EQ(moved.Count(), 3);
  EXPECT_TRUE(b.Empty());  // NOLINT(bugprone-use-after-move): a moved-from set is empty

  // Past the values kept shared, sets are still right.
  std::vector<TBases> many(5000);
  for (std::size_t i = 0; i < many.size(); ++i) many[i].Add("К-" + std::to_string(i));
  for (std::size_t i = 0; i < many.size(); i += 999) {
    many[i].Add("27-1");
    ASSERT_EQ(many[i].DelimitedText(), "27-1,К-" + std::to_string(i));
    ASSERT_EQ(many[i + 1].DelimitedText(), "К-" + std::to_string(i + 1));
  }
}

}  // namespace
}  // namespace morvel
