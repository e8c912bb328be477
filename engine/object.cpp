/*
 * Reference-counted objects held in intrusive doubly linked lists. An object starts with one
 * reference and sits in at most one list, whose links it carries itself. Adding it takes no new
 * reference, so ReleaseAll gives up one the caller handed over. A dying object unlinks itself
 * through its owner.
 */
#include "engine/object.h"

#include <cstdint>

EngineObject::EngineObject() : refCount(1), owner(nullptr), prev(nullptr), next(nullptr) {}

EngineObject::~EngineObject() {
  if (owner) owner->Remove(this);
}

i32 EngineObject::Release() {
  --refCount;
  if (refCount == 0) {
    delete this;
    return 0;
  }
  return (i32)refCount;
}

void EngineObject::AddRef() { ++refCount; }

ObjectList::~ObjectList() { ReleaseAll(); }

void ObjectList::Clear() {
  head = nullptr;
  tail = nullptr;
  count = 0;
}

EngineObject* ObjectList::GetHead() const { return head; }

u32 ObjectList::GetCount() const { return count; }

EngineObject* ObjectList::GetAt(u32 index) const {
  EngineObject* obj = head;
  // Walks from the head, so cost grows with index; an index at or past the end gives null.
  for (u32 i = 0; obj && i < index; ++i) obj = obj->next;
  return obj;
}

void ObjectList::PushFront(EngineObject* obj) {
  if (obj->owner) obj->owner->Remove(obj);
  obj->owner = this;
  obj->prev = nullptr;
  obj->next = head;
  if (head)
    head->prev = obj;
  else
    tail = obj;
  head = obj;
  ++count;
}

u32 ObjectList::PushBack(EngineObject* obj) {
  // Must come before tail is read: if obj is already this list's tail, its prev would otherwise
  // point to itself. Re-adding the last of three objects goes 3, 2, 3.
  if (obj->owner) obj->owner->Remove(obj);
  obj->owner = this;
  obj->next = nullptr;
  obj->prev = tail;
  if (tail)
    tail->next = obj;
  else
    head = obj;
  tail = obj;
  return ++count;
}

// Leaves the reference count alone. obj must be in this list, since an object without neighbours
// is taken as the sole entry and empties it.
u32 ObjectList::Remove(EngineObject* obj) {
  obj->owner = nullptr;
  EngineObject* p = obj->prev;
  EngineObject* n = obj->next;
  if (p && n) {
    p->next = n;
    n->prev = p;
  } else if (n) {  // head
    head = n;
    n->prev = nullptr;
  } else if (p) {  // tail
    tail = p;
    p->next = nullptr;
  } else {
    head = nullptr;
    tail = nullptr;
  }
  // obj's own prev/next stay as they were; the next link or release overwrites them.
  return --count;
}

void ObjectList::ReleaseAll() {
  EngineObject* obj = head;
  while (obj) {
    // Read first, because Release may delete obj.
    EngineObject* following = obj->next;
    if (obj->Release() != 0 && obj->owner == this) {
      // Another holder keeps it alive: take it out cleanly so that its late Release touches
      // neither this list nor neighbours that are about to be freed.
      Remove(obj);
      obj->prev = nullptr;
      obj->next = nullptr;
    }
    obj = following;
  }
  Clear();
}

// Keeps the low 32 bits of the address, so 64-bit objects can share an id.
u32 ObjectLogId(const void* object) { return (u32)(uintptr_t)object; }

// At exit these lists are destroyed in reverse order, each releasing what it still holds.
ObjectList g_textureList;
ObjectList g_surfaceList;
ObjectList g_spriteList;
ObjectList g_listSpriteList;
ObjectList g_perticleList;
ObjectList g_primitive3DList;
ObjectList g_modelList;
ObjectList g_cameraList;
ObjectList g_mediaList;
ObjectList g_vertexShaderList;
ObjectList g_fontList;
ObjectList g_imageFileList;
ObjectList g_sceneList;
ObjectList g_primitiveList2;
ObjectList g_effectFontList;
ObjectList g_sheetList;
