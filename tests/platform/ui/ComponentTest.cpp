#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Component.h"

namespace {

std::vector<std::string> events;

// Records its notifications and Loaded, and holds one reference it clears when told.
class Probe : public TComponent {
public:
  Probe(TComponent* owner, const std::string& name) : TComponent(owner) { SetName(name); }
  ~Probe() override { events.push_back("free " + Name()); }
  TComponent* ref = nullptr;

protected:
  void Notification(TComponent* c, TOperation op) override {
    if (op == opRemove && c == ref) {
      ref = nullptr;
      events.push_back(Name() + " cleared");
    }
    TComponent::Notification(c, op);
  }
  void Loaded() override {
    TComponent::Loaded();
    events.push_back("loaded " + Name());
  }
};

class ComponentTest : public testing::Test {
protected:
  void SetUp() override { events.clear(); }
};

TEST_F(ComponentTest, OwnerKeepsCreationOrderFindsByNameAndFreesNewestFirst) {
  auto* root = new TComponent(nullptr);
  auto* a = new Probe(root, "Alpha");
  new Probe(root, "Beta");
  new Probe(a, "Inner");
  ASSERT_EQ(root->ComponentCount(), 2);
  EXPECT_EQ(root->Components(0), a);
  EXPECT_EQ(root->FindComponent("BETA"), root->Components(1));
  EXPECT_EQ(root->FindComponent("Inner"), nullptr);  // owned by Alpha, not by root
  EXPECT_THROW(new Probe(root, "alpha"), EComponentError);
  EXPECT_THROW(root->Components(2), ERangeError);
  events.clear();
  delete root;
  // A component's own destructor runs before the components it owns go.
  EXPECT_EQ(events, (std::vector<std::string>{"free Beta", "free Alpha", "free Inner"}));
}

TEST_F(ComponentTest, FreeingOneSideOfALinkClearsTheOtherSidesReference) {
  TComponent formA(nullptr), formB(nullptr);
  auto* user = new Probe(&formA, "User");
  auto* used = new Probe(&formB, "Used");
  user->ref = used;
  used->FreeNotification(user);
  delete used;
  EXPECT_EQ(user->ref, nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"free Used", "User cleared"}));

  // The link works both ways: the user going first leaves no dangling entry behind.
  auto* used2 = new Probe(&formB, "Used2");
  used2->FreeNotification(user);
  delete user;
  delete used2;  // would touch the freed user without the two-way link
}

TEST_F(ComponentTest, SiblingsHearOfEachOthersRemovalWithoutALink) {
  TComponent form(nullptr);
  auto* user = new Probe(&form, "User");
  auto* used = new Probe(&form, "Used");
  user->ref = used;
  delete used;
  EXPECT_EQ(user->ref, nullptr);
}

TEST_F(ComponentTest, LoadingStateReachesEveryOwnedComponentAndEndsWithLoaded) {
  TComponent form(nullptr);
  auto* panel = new Probe(&form, "Panel");
  form.BeginLoad();
  auto* button = new Probe(panel, "Button");  // made during the load: starts loading too
  EXPECT_TRUE(panel->IsLoading());
  EXPECT_TRUE(button->IsLoading());
  form.EndLoad();
  EXPECT_FALSE(form.IsLoading());
  EXPECT_FALSE(button->IsLoading());
  EXPECT_EQ(events, (std::vector<std::string>{"loaded Button", "loaded Panel"}));
}

TEST_F(ComponentTest, InsertComponentMovesOwnership) {
  TComponent a(nullptr), b(nullptr);
  auto* c = new Probe(&a, "C");
  b.InsertComponent(c);
  EXPECT_EQ(a.ComponentCount(), 0);
  EXPECT_EQ(c->Owner(), &b);
  EXPECT_EQ(c->ComponentIndex(), 0);
}

}  // namespace
