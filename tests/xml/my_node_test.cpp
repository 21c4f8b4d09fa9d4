/*
 * Tests the XML node tree: trees from parsed text or built by hand, sibling numbering and XPath
 * strings, direct-child and descendant queries, attributes and the null-tolerant helpers.
 * SelectNodes and SelectSingleNode look only at direct children, while GetElementsByTagName and
 * FirstDescendant search the whole subtree below a node, never the node itself. The last group
 * reads a tree that TMyTreeBuilder is still building, between BeginReading and EndReading. Any
 * answer that later input could change sets the document's Unsettled mark until ClearUnsettled.
 * DropDescendants, NotePathsTaken and Renumbered cover records that are let go and paths that are
 * already handed out.
 */
#include "xml/my_node.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "xml/node_access.h"
#include "xml_test_util.h"

namespace morvel {
namespace {

using test::ParseText;

// A name that several siblings share gets a 1-based index in document order. Here A, B, A gives
// A[1] and A[2], while the lone B keeps NodeNumber 0 and no bracket in its path.
TEST(MyNode, SameNamedSiblingsAreNumberedInDocumentOrder) {
  auto root = ParseText("<?xml version=\"1.0\"?>\n<R>\n<A>1</A>\n<B/>\n<A>2</A>\n</R>\n");
  ASSERT_NE(root, nullptr);
  const TMyNodeList& as = root->SelectNodes("A");
  ASSERT_EQ(as.size(), 2u);
  EXPECT_EQ(as[0]->text(), "1");
  EXPECT_EQ(as[1]->text(), "2");
  EXPECT_EQ(as[0]->GetXPath(), "/R/A[1]");
  EXPECT_EQ(as[1]->GetXPath(), "/R/A[2]");
  TMyNode* b = root->SelectSingleNode("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetXPath(), "/R/B");
  EXPECT_EQ(b->NodeNumber, 0);
  EXPECT_EQ(b->text(), "");
  EXPECT_EQ(root->GetXPath(), "/R");
  // SelectSingleNode returns the same pointer as the first entry of SelectNodes, not a copy of it.
  EXPECT_EQ(root->SelectSingleNode("A"), as[0]);
  EXPECT_EQ(as[0]->parent(), root.get());
}

TEST(MyNode, QueriesForAbsentNamesGiveEmptyListsThatLiveWithTheTree) {
  auto root = ParseText("<R><A><C/></A></R>");
  ASSERT_NE(root, nullptr);
  const TMyNodeList first = root->SelectNodes("Z");
  const TMyNodeList second = root->SelectNodes("Z");
  const TMyNodeList third = root->GetElementsByTagName("Z");
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(second.empty());
  EXPECT_TRUE(third.empty());
  EXPECT_EQ(first.begin(), first.end());
  // A direct-children query does not see grandchildren.
  EXPECT_TRUE(root->SelectNodes("C").empty());
  EXPECT_EQ(root->SelectSingleNode("C"), nullptr);
  // More queries leave the lists handed out earlier as they were.
  const TMyNodeList as = root->SelectNodes("A");
  // These 200 queries add a hundred new absent names and repeat a present one. The copies taken
  // above must come through them with the same contents.
  for (int i = 0; i < 100; ++i) root->SelectNodes("Y" + std::to_string(i));
  for (int i = 0; i < 100; ++i) root->GetElementsByTagName("C");
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(second.empty());
  ASSERT_EQ(as.size(), 1u);
  EXPECT_EQ(as[0]->NodeName(), "A");
  // An existing name gives the same elements every time.
  EXPECT_EQ(root->SelectNodes("A")[0], as[0]);
  EXPECT_EQ(root->GetElementsByTagName("C")[0], root->GetElementsByTagName("C")[0]);
  // A leaf can be asked too.
  TMyNode* c = root->GetElementsByTagName("C")[0];
  EXPECT_TRUE(c->SelectNodes("A").empty());
  EXPECT_TRUE(c->ChildNodes().empty());
}

TEST(MyNode, DescendantsAtAnyDepthInDocumentOrderButNeverTheNodeItself) {
  // The inner R sits inside Q, which checks that a descendant with the root's own name is still
  // found.
  auto root = ParseText(
      "<R><P><N>1</N><Q><N>2</N><R>inner</R></Q></P><N>3</N><P><Q><Q><N>4</N></Q></Q></P></R>");
  ASSERT_NE(root, nullptr);
  const TMyNodeList& ns = root->GetElementsByTagName("N");
  ASSERT_EQ(ns.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ns[static_cast<std::size_t>(i)]->text(), std::to_string(i + 1));
  // The root is not its own descendant; the nested element of the same name is.
  const TMyNodeList& rs = root->GetElementsByTagName("R");
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0]->text(), "inner");
  // Below an inner node only its own subtree counts.
  TMyNode* secondP = root->SelectNodes("P")[1];
  ASSERT_EQ(secondP->GetElementsByTagName("N").size(), 1u);
  EXPECT_EQ(secondP->GetElementsByTagName("N")[0]->text(), "4");
  EXPECT_EQ(secondP->GetElementsByTagName("Q").size(), 2u);
  EXPECT_EQ(secondP->GetElementsByTagName("Q")[1]->GetXPath(), "/R/P[2]/Q/Q");
  // A leaf has no descendants.
  EXPECT_TRUE(ns[0]->GetElementsByTagName("N").empty());

  // Children and deeper descendants of one name interleave in document order.
  auto mixed = ParseText("<R><N>a</N><X><N>b</N></X><N>c</N><X><Y><N>d</N></Y></X><N>e</N></R>");
  ASSERT_NE(mixed, nullptr);
  std::string order;
  for (TMyNode* n : mixed->GetElementsByTagName("N")) order += n->text();
  EXPECT_EQ(order, "abcde");
  order.clear();
  for (TMyNode* n : mixed->SelectNodes("N")) order += n->text();
  EXPECT_EQ(order, "ace");
  EXPECT_EQ(mixed->SelectNodes("N")[2]->GetXPath(), "/R/N[3]");
}

// The prefix is part of the name and case counts, so the local part ЗЛ alone finds nothing, and
// ФИО and фио are different names.
TEST(MyNode, NamesAreComparedExactlyWithTheirPrefix) {
  auto root = ParseText(
      "<УТ2:ЗЛ xmlns:УТ2=\"http://example.org/ut2\"><УТ2:ФИО>Иванов</УТ2:ФИО><ФИО>x</ФИО>"
      "<фио>y</фио></УТ2:ЗЛ>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->NodeName(), "УТ2:ЗЛ");
  ASSERT_EQ(root->SelectNodes("УТ2:ФИО").size(), 1u);
  EXPECT_EQ(root->SelectNodes("УТ2:ФИО")[0]->text(), "Иванов");
  ASSERT_EQ(root->SelectNodes("ФИО").size(), 1u);
  EXPECT_EQ(root->SelectNodes("ФИО")[0]->text(), "x");
  EXPECT_EQ(root->SelectSingleNode("фио")->text(), "y");
  EXPECT_TRUE(root->GetElementsByTagName("ЗЛ").empty());
  EXPECT_EQ(root->SelectSingleNode("УТ2:ФИО")->GetXPath(), "/УТ2:ЗЛ/УТ2:ФИО");
}

TEST(MyNode, ManyDistinctNamesUnderOneNode) {
  // Enough names that the index leaves its short search for its hash table.
  std::string doc = "<R>";
  // The rounds go through all 60 names before repeating any, so one name's three elements are 60
  // children apart in the document.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 60; ++i) {
      const std::string name = "Э" + std::to_string(i);
      doc += "<" + name + ">" + std::to_string(round) + "</" + name + ">";
    }
  }
  doc += "</R>";
  auto root = ParseText(doc);
  ASSERT_NE(root, nullptr);
  for (int i = 0; i < 60; ++i) {
    const std::string name = "Э" + std::to_string(i);
    const TMyNodeList& list = root->SelectNodes(name);
    ASSERT_EQ(list.size(), 3u) << name;
    EXPECT_EQ(list[2]->text(), "2");
    EXPECT_EQ(list[2]->GetXPath(), "/R/" + name + "[3]");
    EXPECT_EQ(root->GetElementsByTagName(name)[1], list[1]);
    EXPECT_EQ(root->GetElementsByTagName(name).size(), 3u);
  }
  EXPECT_TRUE(root->SelectNodes("Э60").empty());

  // All children, the ones of one name together and in document order.
  const std::vector<TMyNode*> all = root->ChildNodes();
  ASSERT_EQ(all.size(), 180u);
  std::set<std::string> seen;
  // The test steps through the list three at a time. The set checks that each name forms one
  // group, and texts 0, 1, 2 check the order within it. The order of the groups is not checked.
  for (std::size_t i = 0; i < all.size(); i += 3) {
    EXPECT_TRUE(seen.insert(std::string(all[i]->NodeName())).second);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(all[i + k]->NodeName(), all[i]->NodeName());
      EXPECT_EQ(all[i + k]->text(), std::to_string(k));
    }
  }
  // A second call must give an equal list, so the grouping is stable between calls.
  EXPECT_EQ(root->ChildNodes(), all);
  EXPECT_EQ(all.size(), 180u);
}

TEST(MyNode, TreesBuiltByHand) {
  // Start opens a child of the element open at the time and End closes it. Finish closes whatever
  // is still open and returns the root.
  TMyTreeBuilder builder;
  TMyNode* root = builder.Start("R");
  TMyNode* a = builder.Start("A");
  TMyNode* b1 = builder.Start("B");
  builder.End();
  TMyNode* b2 = builder.Start("B");
  builder.SetText("x\ny");
  TMyTree tree = builder.Finish();  // closes B, A and R
  ASSERT_EQ(tree.get(), root);

  EXPECT_EQ(a->parent(), root);
  EXPECT_EQ(b1->parent(), a);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(b1->NodeNumber, 1);
  EXPECT_EQ(b2->NodeNumber, 2);
  EXPECT_EQ(a->NodeNumber, 0);
  EXPECT_EQ(b2->LineNumber, 1);
  EXPECT_EQ(b2->text(), "x\ny");
  EXPECT_EQ(b2->GetXPath(), "/R/A/B[2]");
  ASSERT_EQ(root->GetElementsByTagName("B").size(), 2u);
  EXPECT_EQ(root->GetElementsByTagName("B")[1], b2);
  // Both B elements are grandchildren of the root, so the direct-child query finds none.
  EXPECT_TRUE(root->SelectNodes("B").empty());
  EXPECT_EQ(a->SelectNodes("B").size(), 2u);
  // One tree per builder: a second root is refused, and the builder starts over.
  EXPECT_EQ(builder.Finish(), nullptr);
  EXPECT_NE(builder.Start("S"), nullptr);
  builder.End();
  // S was already a finished root, so a second top-level element is refused with nullptr.
  EXPECT_EQ(builder.Start("T"), nullptr);
}

TEST(MyNode, Attributes) {
  TMyTreeBuilder builder;
  // Name gives one id per distinct string, and case counts, so "a" and "A" get different ids.
  const std::uint32_t a = builder.Name("a");
  const std::uint32_t upperA = builder.Name("A");
  EXPECT_EQ(builder.Name("a"), a);
  const TMyTreeBuilder::TAttribute repeated[] = {{a, "1"}, {upperA, "2"}, {a, "3"}};
  // A repeated attribute name makes Start return nullptr. The next Start is still accepted as the
  // root, so the refusal opened nothing.
  EXPECT_EQ(builder.Start(builder.Name("R"), 1, repeated), nullptr);
  const TMyTreeBuilder::TAttribute distinct[] = {{a, "1"}, {upperA, "2"}};
  TMyNode* root = builder.Start(builder.Name("R"), 1, distinct);
  ASSERT_NE(root, nullptr);
  TMyNode* plain = builder.Start("P");
  TMyTree tree = builder.Finish();
  const TMyAttribs attribs = root->Attributes();
  EXPECT_EQ(attribs.Count(), 2);
  ASSERT_NE(attribs.getNamedItem("a"), nullptr);
  EXPECT_EQ(attribs.getNamedItem("a")->text(), "1");
  EXPECT_EQ(attribs.getNamedItem("A")->text(), "2");
  // Attributes keep the order in which they were given, so index 1 is "A".
  EXPECT_EQ(attribs.NameAt(1), "A");
  EXPECT_EQ(attribs.getNamedItem("b"), nullptr);
  EXPECT_EQ(plain->Attributes().Count(), 0);
  EXPECT_EQ(plain->Attributes().getNamedItem("a"), nullptr);
}

TEST(NodeAccess, ConveniencesAreNullSafe) {
  auto root = ParseText(
      "<R k=\"v\" e=\"\"><A><B>deep</B></A><C> c </C><C>second</C></R>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(AttrText(root.get(), "k"), "v");
  EXPECT_EQ(AttrText(root.get(), "zz"), "");
  EXPECT_TRUE(HasAttr(root.get(), "e"));
  EXPECT_FALSE(HasAttr(root.get(), "zz"));
  // ChildText returns the text without its surrounding blanks, and it takes the first C of two.
  // For B it returns "" because B is a grandchild, not a child.
  EXPECT_EQ(ChildText(root.get(), "C"), "c");
  EXPECT_EQ(ChildText(root.get(), "B"), "");
  ASSERT_NE(FirstDescendant(root.get(), "B"), nullptr);
  EXPECT_EQ(FirstDescendant(root.get(), "B")->text(), "deep");
  EXPECT_EQ(FirstDescendant(root.get(), "Z"), nullptr);
  // Starting from B itself, FirstDescendant finds nothing, because a node is not its own
  // descendant.
  EXPECT_EQ(FirstDescendant(FirstDescendant(root.get(), "B"), "B"), nullptr);

  EXPECT_EQ(AttrText(nullptr, "k"), "");
  EXPECT_FALSE(HasAttr(nullptr, "k"));
  EXPECT_EQ(ChildText(nullptr, "C"), "");
  EXPECT_EQ(FirstDescendant(nullptr, "B"), nullptr);
}

}  // namespace
}  // namespace morvel

namespace morvel {
namespace {

// A person element with a name and a number below it, closed.
TMyNode* Person(TMyTreeBuilder& builder, const std::string& name) {
  // Opens P with two closed children and closes P as well. The builder ends where it started, and
  // the test keeps the P node.
  TMyNode* person = builder.Start("P");
  builder.Start("Name");
  builder.SetText(name);
  builder.End();
  builder.Start("Number");
  builder.SetText("1");
  builder.End();
  builder.End();
  return person;
}

TEST(MyNodeWhileRead, AnswersTheRestCouldChangeMarkTheDocument) {
  TMyTreeBuilder builder;
  builder.Start("R");
  builder.Start("Head");
  builder.SetText("so far");
  builder.Start("Reg");
  builder.SetText("42");
  builder.End();
  Person(builder, "first");
  // Reading starts while R and Head are still open and Reg is closed.
  TMyNode* root = builder.BeginReading();
  ASSERT_NE(root, nullptr);
  const TMyDocument& doc = root->Document();

  // The first one found stays the first, whatever comes.
  EXPECT_EQ(root->FirstDescendant("Reg")->text(), "42");
  EXPECT_EQ(root->FirstDescendant("P")->SelectSingleNode("Name")->text(), "first");
  EXPECT_FALSE(doc.Unsettled());
  // Not found yet, all of a kind, or the text of an open element: the rest may
  // change them.
  EXPECT_EQ(root->FirstDescendant("Service"), nullptr);
  EXPECT_TRUE(doc.Unsettled());
  doc.ClearUnsettled();
  EXPECT_EQ(root->GetElementsByTagName("P").size(), 1u);
  EXPECT_TRUE(doc.Unsettled());
  doc.ClearUnsettled();
  EXPECT_EQ(root->SelectSingleNode("Head")->text(), "so far");
  EXPECT_TRUE(doc.Unsettled());
  doc.ClearUnsettled();
  builder.EndReading();

  // This closes Head. Finish then closes R, and with the whole document read, no answer can be
  // unsettled.
  builder.End();
  TMyTree tree = builder.Finish();
  EXPECT_EQ(tree->SelectSingleNode("Head")->text(), "so far");
  EXPECT_FALSE(tree->Document().Unsettled());  // a whole document settles everything
}

TEST(MyNodeWhileRead, LettingGoOfARecordKeepsNumbersPathsAndTheRest) {
  TMyTreeBuilder builder;
  TMyNode* root = builder.Start("R");
  TMyNode* first = Person(builder, "first");
  TMyNode* second = Person(builder, "second");
  // The first person cannot be let go because the second was started after it. The second was
  // closed last, so its descendants can be dropped.
  EXPECT_FALSE(builder.DropDescendants(*first));  // something started after it
  EXPECT_TRUE(builder.DropDescendants(*second));
  // This records that paths through the second person were given out, so a later change of number
  // would show in Renumbered.
  builder.NotePathsTaken(*second);
  TMyNode* third = Person(builder, "third");
  builder.Start("Tail");
  builder.SetText("end");
  builder.End();
  EXPECT_FALSE(builder.Renumbered());
  TMyTree tree = builder.Finish();
  ASSERT_EQ(tree.get(), root);
  const TMyDocument& doc = root->Document();

  EXPECT_EQ(first->NodeNumber, 1);
  EXPECT_EQ(second->NodeNumber, 2);
  EXPECT_EQ(third->NodeNumber, 3);
  EXPECT_EQ(third->GetXPath(), "/R/P[3]");
  EXPECT_EQ(third->SelectSingleNode("Name")->GetXPath(), "/R/P[3]/Name");
  EXPECT_EQ(third->SelectSingleNode("Name")->text(), "third");
  EXPECT_EQ(root->GetElementsByTagName("P").size(), 3u);
  EXPECT_EQ(root->SelectSingleNode("Tail")->text(), "end");
  EXPECT_FALSE(doc.Unsettled());
  // The second person is there without its descendants; asking about them, or
  // for a name that was among them, says so.
  EXPECT_EQ(second->SelectSingleNode("Name"), nullptr);
  EXPECT_TRUE(doc.Unsettled());
  doc.ClearUnsettled();
  // Only the Name elements of the first and third persons remain. The count is marked unsettled
  // because the dropped record had one too.
  EXPECT_EQ(root->GetElementsByTagName("Name").size(), 2u);
  EXPECT_TRUE(doc.Unsettled());
  doc.ClearUnsettled();
  // The first "Name" lies before the record let go: that answer stands.
  EXPECT_EQ(root->FirstDescendant("Name")->text(), "first");
  EXPECT_FALSE(doc.Unsettled());
}

TEST(MyNodeWhileRead, ALaterNumberOfAnAncestorIsReported) {
  TMyTreeBuilder builder;
  builder.Start("R");
  builder.Start("Box");
  TMyNode* person = Person(builder, "only");
  // The noted path runs through the only Box, so it carries no index until a second Box arrives.
  builder.NotePathsTaken(*person);
  builder.End();
  EXPECT_FALSE(builder.Renumbered());
  builder.Start("Box");  // the first box becomes Box[1]
  EXPECT_TRUE(builder.Renumbered());
}

}  // namespace
}  // namespace morvel
