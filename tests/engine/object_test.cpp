/*
 * Checks reference-counted objects and the doubly linked list that threads through their own prev,
 * next and owner fields. An object starts with one reference and no owner, pushing links it
 * without adding a reference, and the release that reaches zero unlinks and destroys it. A list
 * gives up one reference per member in ReleaseAll or in its destructor. Probes write their id to a
 * log as they die, so the tests see both which objects went and in what order, and that log has to
 * outlive the probes that write to it.
 */
#include "engine/object.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app_frame.h"

namespace {

// Records its destruction; the list and refCount live in the base.
struct Probe : EngineObject {
  Probe(std::vector<int>* log, int id) : log(log), id(id) {}
  ~Probe() override { log->push_back(id); }
  std::vector<int>* log;
  int id;
};

// Follows only the next pointers, so a wrong prev or tail goes unnoticed here; ExpectConsistent
// looks at those.
std::vector<EngineObject*> Walk(const ObjectList& list) {
  std::vector<EngineObject*> out;
  for (EngineObject* o = list.GetHead(); o; o = o->next) out.push_back(o);
  return out;
}

// Links agree in both directions and with head, tail, count and owner.
void ExpectConsistent(const ObjectList& list) {
  std::vector<EngineObject*> fwd = Walk(list);
  // A failed ASSERT leaves only this helper, not the calling test, which carries on with its next
  // line.
  ASSERT_EQ(fwd.size(), list.GetCount());
  EngineObject* prev = nullptr;
  for (EngineObject* o : fwd) {
    EXPECT_EQ(o->prev, prev);
    EXPECT_EQ(o->owner, &list);
    prev = o;
  }
  // After the loop prev is the last object reached, or null for an empty list, so this also covers
  // an empty list's tail.
  EXPECT_EQ(list.tail, prev);
}

}  // namespace

TEST(EngineObject, ReferenceCountDestroysAtZeroAndUnlinks) {
  std::vector<int> died;
  ObjectList list;
  Probe* a = new Probe(&died, 1);
  EXPECT_EQ(a->refCount, 1u);
  EXPECT_EQ(a->owner, nullptr);
  EXPECT_EQ(list.PushBack(a), 1u);
  a->AddRef();
  // The count is 2 here, one from construction and one from AddRef. The first Release leaves 1 and
  // the object alive and linked; the second reaches 0.
  EXPECT_EQ(a->Release(), 1);
  EXPECT_TRUE(died.empty());
  EXPECT_EQ(a->Release(), 0);
  EXPECT_EQ(died, std::vector<int>{1});
  // Nobody called Remove: the final Release took the object out of its list before it was gone, or
  // head and tail would now dangle.
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
}

TEST(ObjectList, PushFrontPushBackGetAtAndMoves) {
  std::vector<int> died;
  ObjectList a, b;
  EXPECT_EQ(a.GetAt(0), nullptr);  // empty list
  Probe* p1 = new Probe(&died, 1);
  EXPECT_EQ(a.PushBack(p1), 1u);
  EXPECT_EQ(a.head, p1);
  EXPECT_EQ(a.tail, p1);
  Probe* p2 = new Probe(&died, 2);
  Probe* p3 = new Probe(&died, 3);
  EXPECT_EQ(a.PushBack(p2), 2u);
  a.PushFront(p3);
  EXPECT_EQ(Walk(a), (std::vector<EngineObject*>{p3, p1, p2}));
  ExpectConsistent(a);
  EXPECT_EQ(a.GetAt(0), p3);
  EXPECT_EQ(a.GetAt(2), p2);
  // Valid indexes run from 0 to count - 1, so an index equal to the count yields null.
  EXPECT_EQ(a.GetAt(a.GetCount()), nullptr);

  // Pushing an object that is in another list moves it.
  b.PushFront(p1);
  EXPECT_EQ(a.GetCount(), 2u);
  EXPECT_EQ(Walk(a), (std::vector<EngineObject*>{p3, p2}));
  EXPECT_EQ(b.GetHead(), p1);
  EXPECT_EQ(b.tail, p1);
  ExpectConsistent(a);
  ExpectConsistent(b);
  EXPECT_EQ(b.PushBack(p2), 2u);  // from a's tail to b's back
  EXPECT_EQ(Walk(a), (std::vector<EngineObject*>{p3}));
  EXPECT_EQ(Walk(b), (std::vector<EngineObject*>{p1, p2}));
  ExpectConsistent(a);
  ExpectConsistent(b);
  EXPECT_EQ(p1->refCount, 1u);  // linking holds no reference
  a.ReleaseAll();
  b.ReleaseAll();
  EXPECT_EQ(died.size(), 3u);
}

TEST(ObjectList, RemoveFromEveryPlace) {
  // Which of three linked objects is removed, and the order left behind.
  struct Case {
    int removed;
    // The probe ids equal their positions: removing 1 from 0, 1, 2 leaves 0, 2.
    std::vector<int> left;
  } cases[] = {{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}};
  for (const Case& c : cases) {
    std::vector<int> died;
    ObjectList list;
    Probe* p[3];
    for (int i = 0; i < 3; ++i) list.PushBack(p[i] = new Probe(&died, i));
    // Saved before the removal so that the checks below can show Remove leaves these two fields
    // alone and clears only the owner.
    EngineObject* oldPrev = p[c.removed]->prev;
    EngineObject* oldNext = p[c.removed]->next;
    EXPECT_EQ(list.Remove(p[c.removed]), 2u);
    EXPECT_EQ(p[c.removed]->owner, nullptr);
    EXPECT_EQ(p[c.removed]->prev, oldPrev);  // the removed object's own links stay
    EXPECT_EQ(p[c.removed]->next, oldNext);
    std::vector<EngineObject*> want;
    for (int i : c.left) want.push_back(p[i]);
    EXPECT_EQ(Walk(list), want) << c.removed;
    ExpectConsistent(list);
    EXPECT_EQ(p[c.removed]->Release(), 0);  // unowned: destroys without touching the list
    EXPECT_EQ(list.GetCount(), 2u);
    list.ReleaseAll();
  }
  std::vector<int> died;
  ObjectList only;
  Probe* solo = new Probe(&died, 9);
  only.PushFront(solo);
  // Removing the sole member has to clear head and tail together, since the object is both.
  EXPECT_EQ(only.Remove(solo), 0u);
  EXPECT_EQ(only.head, nullptr);
  EXPECT_EQ(only.tail, nullptr);
  solo->Release();
  EXPECT_EQ(died, std::vector<int>{9});
}

TEST(ObjectList, ReleaseAllDestroysFromTheHeadAndEmpties) {
  std::vector<int> died;
  ObjectList list;
  // Each push goes in front of the last, so the list reads 3, 2, 1, 0 from the head, and the
  // deaths follow that order.
  for (int i = 0; i < 4; ++i) list.PushFront(new Probe(&died, i));
  list.ReleaseAll();
  EXPECT_EQ(died, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  EXPECT_EQ(list.GetCount(), 0u);
  list.ReleaseAll();  // again on the emptied list, as at process exit
  EXPECT_EQ(died.size(), 4u);
}

TEST(ObjectList, DestructorReleasesWhatIsLeft) {
  std::vector<int> died;
  {
    // The inner scope ends the list's life while the log still exists, so the probes destroyed by
    // the list's destructor have somewhere to write.
    ObjectList list;
    list.PushBack(new Probe(&died, 1));
    list.PushBack(new Probe(&died, 2));
  }
  EXPECT_EQ(died, (std::vector<int>{1, 2}));
}

TEST(ObjectList, SurvivorOfReleaseAllKeepsNoLinks) {
  // Survivors at the head, in the middle and at the tail, each next to objects that die.
  for (int keep = 0; keep < 3; ++keep) {
    std::vector<int> died;
    ObjectList list;
    Probe* p[3];
    for (int i = 0; i < 3; ++i) list.PushBack(p[i] = new Probe(&died, i));
    // This probe now has two references. ReleaseAll takes one, which leaves it alive at 1, while
    // its two neighbours drop to 0.
    p[keep]->AddRef();  // a second holder
    list.ReleaseAll();
    EXPECT_EQ(died.size(), 2u);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(p[keep]->refCount, 1u);
    EXPECT_EQ(p[keep]->owner, nullptr);
    EXPECT_EQ(p[keep]->prev, nullptr);
    EXPECT_EQ(p[keep]->next, nullptr);
    // Reuse the emptied list before the late release: the survivor must not disturb it.
    std::vector<int> later;
    Probe* fresh = new Probe(&later, 7);
    list.PushBack(fresh);
    // With its owner cleared, the survivor dies without unlinking from anything. A stale owner or
    // stale links would let this release damage the list that now holds fresh.
    EXPECT_EQ(p[keep]->Release(), 0);
    EXPECT_EQ(died.size(), 3u);
    EXPECT_EQ(Walk(list), std::vector<EngineObject*>{fresh});
    ExpectConsistent(list);
    list.ReleaseAll();
    EXPECT_EQ(later, std::vector<int>{7});
  }
}

TEST(ObjectLogId, LowThirtyTwoBitsOfTheAddress) {
  EXPECT_EQ(ObjectLogId(reinterpret_cast<const void*>(uintptr_t(0x12345678u))), 0x12345678u);
  if (sizeof(void*) == 8) {
    // Runs only with 8-byte pointers: the upper half 0x00007F12 is dropped and 0xDEADBEEF remains.
    EXPECT_EQ(ObjectLogId(reinterpret_cast<const void*>(uintptr_t(0x00007F12DEADBEEFull))), 0xDEADBEEFu);
  }
  char line[64];
  snprintf(line, sizeof line, "ID [0x%08X]", ObjectLogId(reinterpret_cast<const void*>(uintptr_t(0xABCu))));
  EXPECT_STREQ(line, "ID [0x00000ABC]");
}

TEST(ObjectList, ProcessWideListsStartEmptyAndAreDistinct) {
  ObjectList* lists[] = {&g_textureList, &g_surfaceList, &g_spriteList, &g_listSpriteList,
                         &g_perticleList, &g_primitive3DList, &g_modelList, &g_cameraList,
                         &g_mediaList, &g_vertexShaderList, &g_fontList, &g_imageFileList,
                         &g_sceneList, &g_primitiveList2, &g_effectFontList, &g_sheetList};
  std::vector<int> died;
  for (ObjectList* l : lists) EXPECT_EQ(l->GetCount(), 0u);
  g_modelList.PushBack(new Probe(&died, 1));
  // A push into one list must show up in that list alone, so two names for the same list would
  // fail here.
  for (ObjectList* l : lists) EXPECT_EQ(l->GetCount(), l == &g_modelList ? 1u : 0u);
  // The list is global and outlives this test, so it is emptied before the local log that the
  // probe writes to goes away.
  g_modelList.ReleaseAll();
  EXPECT_EQ(died.size(), 1u);
}
