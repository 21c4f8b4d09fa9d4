#include <gtest/gtest.h>

#include "base/dates.h"
#include "config/classifiers.h"
#include "model/add_pd_data.h"
#include "model/work_period.h"

namespace morvel {
namespace {

class AddPdDataTest : public ::testing::Test {
 protected:
  AddPdDataTest() {
    c.Add(TClassifierType::ctAddPdData, {"ДЕКРЕТ", "ДЕТИ", "ВРНЕТРУД", "АДМИНИСТР"});
    c.Add(TClassifierType::ctAddPdDataRsv, {"ВРНЕТРУД", "ДЕКРЕТ", "НЕТТАКОГО"});
  }
  TClassifiers c;
  TClassifiersScope scope{c};
};

TEST_F(AddPdDataTest, SetAndToStringFollowClassifierOrder) {
  TAddPdData d;
  EXPECT_EQ(d.Length(), 4);
  EXPECT_FALSE(d.HasData());
  EXPECT_EQ(d.ToString(), "");
  EXPECT_TRUE(d.Set("ДЕТИ"));
  EXPECT_EQ(d.ToString(), "ДЕТИ");
  EXPECT_TRUE(d.Set("декрет"));  // the classifier is searched ignoring case
  EXPECT_EQ(d.ToString(), "ДЕКРЕТ, ДЕТИ");
  EXPECT_EQ(d.ToArray(), (std::vector<std::string>{"ДЕКРЕТ", "ДЕТИ"}));
  EXPECT_FALSE(d.Set("ВАХТА"));
  EXPECT_EQ(d.ToString(), "ДЕКРЕТ, ДЕТИ");
  EXPECT_TRUE(d.HasData());

  EXPECT_TRUE(d.ValueByIndex(1));
  EXPECT_FALSE(d.ValueByIndex(2));
  EXPECT_FALSE(d.ValueByIndex(99));
  EXPECT_TRUE(d.ValueByName("Дети"));
  EXPECT_FALSE(d.ValueByName("ВАХТА"));
  EXPECT_TRUE(d.ValueByType(TAddPdDataEnum::epdParentalLeave));
  EXPECT_FALSE(d.ValueByType(TAddPdDataEnum::epdLongChildren));  // not in the classifier
  EXPECT_EQ(d.NameByIndex(3), "АДМИНИСТР");
  EXPECT_EQ(d.NameByIndex(4), "");
  EXPECT_EQ(TAddPdData::NameByType(TAddPdDataEnum::epdLongLeave), "ДЛОТПУСК");
  EXPECT_EQ(TAddPdData::NameByType(TAddPdDataEnum::epdAddVacation), "ДЛОТПУСК");
  EXPECT_EQ(TAddPdData::NameByType(TAddPdDataEnum::epdDispr), "ДИСПР");
}

TEST_F(AddPdDataTest, MergeIsAUnionAndEqualsComparesEveryFlag) {
  TAddPdData a, b;
  EXPECT_TRUE(a.Equals(b));
  a.Set("ДЕКРЕТ");
  EXPECT_FALSE(a.Equals(b));
  EXPECT_FALSE(b.Equals(a));
  b.Set("ВРНЕТРУД");
  a.Merge(b);
  EXPECT_EQ(a.ToString(), "ДЕКРЕТ, ВРНЕТРУД");
  EXPECT_EQ(b.ToString(), "ВРНЕТРУД");
  b.Set("ДЕКРЕТ");
  EXPECT_TRUE(a.Equals(b));

  // Assigning copies the flags into the period's own data.
  auto p = std::make_shared<TWorkPeriod>();
  p->AddPdData = a;
  EXPECT_EQ(p->AddPdData.ToString(), "ДЕКРЕТ, ВРНЕТРУД");
}

TEST_F(AddPdDataTest, DetailsNameThePeriod) {
  auto p = std::make_shared<TWorkPeriod>();
  p->Start = EncodeDate(2020, 2, 1);
  p->Finish = EncodeDate(2020, 2, 15);
  const std::string dates = p->pPeriodString();
  EXPECT_EQ(p->AddPdData.DetailByRSV(dates), "");
  EXPECT_EQ(p->AddPdData.DetailByName("ДЕКРЕТ", dates), "");
  p->AddPdData.Set("ДЕКРЕТ");
  p->AddPdData.Set("ДЕТИ");
  EXPECT_EQ(p->AddPdData.DetailByName("ДЕКРЕТ", dates), "01.02.2020 - 15.02.2020 (ДЕКРЕТ)");
  EXPECT_EQ(p->AddPdData.DetailByType(TAddPdDataEnum::epdChildren, dates), "01.02.2020 - 15.02.2020 (ДЕТИ)");
  EXPECT_EQ(p->AddPdData.DetailByRSV(dates), "01.02.2020 - 15.02.2020 (ДЕКРЕТ)");
  p->AddPdData.Set("ВРНЕТРУД");
  EXPECT_EQ(p->AddPdData.DetailByRSV(dates),
            "01.02.2020 - 15.02.2020 (ВРНЕТРУД), 01.02.2020 - 15.02.2020 (ДЕКРЕТ)");
}

// Classifier entries КОД0, КОД1, ... : `count` of them.
std::vector<std::string> NumberedCodes(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("КОД" + std::to_string(i));
  return names;
}

// A classifier longer than the flags a period keeps inline: flags on both
// sides of the 64th entry are set, compared, merged and copied alike, also
// between data made under classifiers of different lengths.
TEST(AddPdDataLongClassifierTest, FlagsPastTheSixtyFourthEntryWorkAsTheFirst) {
  TClassifiers c;
  c.Add(TClassifierType::ctAddPdData, NumberedCodes(70));
  TClassifiersScope scope{c};
  TAddPdData a;
  TAddPdData b;
  EXPECT_EQ(a.Length(), 70);
  EXPECT_FALSE(a.HasData());
  EXPECT_TRUE(a.Set("КОД66"));
  EXPECT_TRUE(a.HasData());
  EXPECT_TRUE(a.ValueByIndex(66));
  EXPECT_FALSE(a.ValueByIndex(2));
  EXPECT_FALSE(a.ValueByIndex(70));
  EXPECT_FALSE(a.Equals(b));
  EXPECT_TRUE(b.Set("КОД2"));
  b.Merge(a);
  EXPECT_EQ(b.ToString(), "КОД2, КОД66");
  a = b;
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.ToString(), "КОД2, КОД66");

  TClassifiers shortOne;
  shortOne.Add(TClassifierType::ctAddPdData, {"КОД0", "КОД1", "КОД2"});
  TClassifiersScope shortScope{shortOne};
  TAddPdData small;
  EXPECT_EQ(small.Length(), 3);
  small.Merge(b);  // takes КОД2 and nothing past its own three flags
  EXPECT_EQ(small.ToString(), "КОД2");
  EXPECT_FALSE(small.Equals(b));  // a flag past the short one's end is set
  small = b;
  EXPECT_EQ(small.Length(), 70);
  EXPECT_TRUE(small.Equals(b));
  EXPECT_TRUE(small.ValueByIndex(66));
  const TAddPdData empty;
  b = empty;  // back to the short classifier's flags, none set
  EXPECT_EQ(b.Length(), 3);
  EXPECT_FALSE(b.HasData());
  EXPECT_FALSE(b.ValueByIndex(66));
}

// Exactly as many entries as the flags kept inline: the last one is still
// inline, and data copied between that and a longer classifier keep every flag.
TEST(AddPdDataLongClassifierTest, TheSixtyFourthEntryStaysInline) {
  TClassifiers c;
  c.Add(TClassifierType::ctAddPdData, NumberedCodes(64));
  TClassifiersScope scope{c};
  TAddPdData full;
  EXPECT_EQ(full.Length(), 64);
  EXPECT_TRUE(full.Set("КОД63"));
  EXPECT_TRUE(full.Set("КОД0"));
  EXPECT_EQ(full.ToString(), "КОД0, КОД63");

  TClassifiers longer;
  longer.Add(TClassifierType::ctAddPdData, NumberedCodes(65));
  TClassifiersScope longerScope{longer};
  TAddPdData wide;
  EXPECT_TRUE(wide.Set("КОД64"));
  wide.Merge(full);
  EXPECT_EQ(wide.ToString(), "КОД0, КОД63, КОД64");
  full = wide;
  EXPECT_EQ(full.Length(), 65);
  EXPECT_TRUE(full.Equals(wide));
  wide = TAddPdData() = full;
  EXPECT_EQ(wide.ToString(), "КОД0, КОД63, КОД64");
}

TEST(AddPdDataNoClassifierTest, WithoutAClassifierThereAreNoFlags) {
  TAddPdData d;
  EXPECT_EQ(d.Length(), 0);
  EXPECT_FALSE(d.Set("ДЕКРЕТ"));
  EXPECT_EQ(d.DetailByRSV("01.01.2020 - 31.01.2020"), "");
}

}  // namespace
}  // namespace morvel
