#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/location.h"
#include "model/work_period.h"
#include "support/test_support.h"
#include "xml/my_node.h"
#include "xml/node_path.h"

namespace morvel {
namespace {

TEST(NodeDataTest, TakesThePathAndLineOfAnElement) {
  test::TempDir dir;
  test::WriteFile(dir / "r.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n  <ЗЛ/>\n  <ЗЛ>\n    <Период/>\n  </ЗЛ>\n</R>\n");
  auto root = LoadXMLTree((dir / "r.xml").string());
  ASSERT_NE(root, nullptr);
  TMyNode* person = root->SelectNodes("ЗЛ").at(1);
  TMyNode* period = person->SelectSingleNode("Период");
  ASSERT_NE(period, nullptr);

  auto p = std::make_shared<TWorkPeriod>();
  p->NodeData = LocationOf(*period);
  p->RateNodeData = LocationOf(*person);
  const std::string path = period->GetXPath();
  const int line = period->LineNumber;
  root.reset();  // the location outlives its document

  EXPECT_EQ(p->NodeData.XPath(), path);
  EXPECT_EQ(p->NodeData.Line(), line);
  EXPECT_FALSE(p->NodeData.XPath().empty());
  EXPECT_NE(p->NodeData.XPath(), p->RateNodeData.XPath());

  TNodeData copy(&p->NodeData), none(nullptr);
  EXPECT_EQ(copy.XPath(), path);
  EXPECT_TRUE(none.IsEmpty());
  none.Fill(nullptr);
  EXPECT_TRUE(none.IsEmpty());
  none.Fill(&copy);
  EXPECT_EQ(none.Line(), line);
  // Copies of one location share its text; changing one copy leaves the others.
  EXPECT_EQ(&none.XPath().str(), &p->NodeData.XPath().str());
  none.SetXPath("/R");
  EXPECT_EQ(none.XPath(), "/R");
  EXPECT_EQ(copy.XPath(), path);
  none.SetXPath(std::string());
  EXPECT_TRUE(none.XPath().empty());
  EXPECT_EQ(none.XPath(), "");
}

// Paths share what the elements before them had in common; whatever the order
// in which elements are asked about, and across documents (also one made
// where a freed one stood), each path reads as the tree's own.
TEST(NodeDataTest, PathsAgreeWithTheTreeInAnyOrderAndAcrossDocuments) {
  auto a = ParseXMLText("<R><A><B/><B><C/></B></A><A><B/><Б>т</Б></A><D/></R>");
  auto b = ParseXMLText("<R><A><B><C/><C/></B></A><Б/></R>");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::vector<std::pair<TNodeData, std::string>> made;
  auto take = [&made](const TMyTree& tree, std::uint32_t order) {
    const TMyNode* element = tree->Document().NodeAt(order % tree->Document().NodeCount());
    made.emplace_back(LocationOf(*element), element->GetXPath());
  };
  const std::uint32_t na = a->Document().NodeCount();
  for (std::uint32_t i = 0; i < na; ++i) take(a, i);
  for (std::uint32_t i = na; i-- > 0;) take(a, i);
  for (std::uint32_t i = 0; i < 3 * na; ++i) {
    take(a, i * 7);
    take(b, i);
  }
  a.reset();
  b.reset();
  auto c = ParseXMLText("<R><X><Y/></X></R>");
  take(c, 2);
  c.reset();
  for (const auto& [data, path] : made) EXPECT_EQ(data.XPath().str(), path);
  EXPECT_EQ(made.back().first.XPath(), "/R/X/Y");
  EXPECT_EQ(made[4].first.XPath(), "/R/A[1]/B[2]/C");
}

// A location is one shared step that carries the element's line: copies share
// it, and a copy given another line or path changes alone.
TEST(NodeDataTest, LineTravelsWithThePathAndChangesAlone) {
  auto tree = ParseXMLText("<R>\n<A>\n<B/>\n<B/>\n</A>\n</R>");
  ASSERT_NE(tree, nullptr);
  const TMyNode* second = tree->SelectSingleNode("A")->SelectNodes("B").at(1);
  const TNodeData where = LocationOf(*second);
  const int line = second->LineNumber;
  ASSERT_GT(line, 1);
  TNodeData copy(&where);
  EXPECT_TRUE(copy.XPath().SameAs(where.XPath()));
  EXPECT_EQ(copy.Line(), line);

  copy.SetLine(line + 10);
  EXPECT_EQ(copy.Line(), line + 10);
  EXPECT_EQ(where.Line(), line);
  tree.reset();
  EXPECT_EQ(copy.XPath(), "/R/A/B[2]");
  EXPECT_EQ(where.XPath(), "/R/A/B[2]");

  copy.SetXPath("/R/X");
  EXPECT_EQ(copy.Line(), line + 10);
  EXPECT_EQ(copy.XPath(), "/R/X");
  EXPECT_EQ(where.XPath(), "/R/A/B[2]");

  // A line without a path is a location; neither is none.
  TNodeData lineOnly;
  lineOnly.SetLine(7);
  EXPECT_FALSE(lineOnly.IsEmpty());
  EXPECT_TRUE(lineOnly.XPath().empty());
  EXPECT_EQ(lineOnly.Line(), 7);
  lineOnly.SetLine(0);
  EXPECT_TRUE(lineOnly.IsEmpty());
  EXPECT_TRUE(TNodeData(0, TXPathText()).IsEmpty());
  EXPECT_FALSE(TNodeData(0, "/R").IsEmpty());
}

// Readers in several threads make, write out and drop paths of their own
// documents at once; every path reads as its tree's own.
TEST(NodeDataTest, PathsOfSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int round = 0; round < 200; ++round) {
        auto tree = ParseXMLText("<R><A/><A><B n=\"" + std::to_string(t) + "\"/></A></R>");
        if (tree == nullptr) {
          ++wrong;
          return;
        }
        const TMyNode* b = tree->SelectNodes("A").at(1)->SelectSingleNode("B");
        TNodeData where = LocationOf(*b);
        TNodeData relined(where.Line() + t, where.XPath());
        tree.reset();
        if (where.XPath() != "/R/A[2]/B" || relined.XPath() != "/R/A[2]/B") ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace morvel
