// Reference-counted engine objects and the intrusive lists that hold every live object of a type.
#pragma once
#include "engine/types.h"

class ObjectList;

// Base of every engine resource. Identity is the address; holders give their reference back
// with Release, and the object unlinks itself from its list when the last one goes.
class EngineObject {
 public:
  EngineObject();
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  // Slot 0: derived destructors do their own clean-up first, then the base part unlinks.
  virtual ~EngineObject();
  // Slot 1: drops one reference; destroys the object at 0. Returns the new count.
  virtual i32 Release();
  // Slot 2.
  virtual void AddRef();

  u32 refCount;
  ObjectList* owner;  // the list this object is linked into, null when in none
  EngineObject* prev;
  EngineObject* next;
};

// Doubly linked list of objects; holds no reference of its own.
class ObjectList {
 public:
  constexpr ObjectList() : head(nullptr), tail(nullptr), count(0) {}
  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;
  ~ObjectList();

  void Clear();
  EngineObject* GetHead() const;
  u32 GetCount() const;
  EngineObject* GetAt(u32 index) const;
  void PushFront(EngineObject* obj);
  u32 PushBack(EngineObject* obj);
  u32 Remove(EngineObject* obj);
  void ReleaseAll();

  EngineObject* head;
  EngineObject* tail;
  u32 count;
};

// The value the creators' and destructors' "ID [0x%08X]" log lines print: the address's low 32 bits.
u32 ObjectLogId(const void* object);

// One list per engine type, alive for the whole process.
extern ObjectList g_textureList;       // Texture, new objects at the front
extern ObjectList g_surfaceList;       // Surface, front
extern ObjectList g_spriteList;        // Sprite, front
extern ObjectList g_listSpriteList;    // ListSprite, front
extern ObjectList g_perticleList;      // Perticle, front
extern ObjectList g_primitive3DList;   // Primitive3D, front
extern ObjectList g_modelList;         // Model, back
extern ObjectList g_cameraList;        // Camera, back
extern ObjectList g_mediaList;         // MediaFile, FontBuffer and FontSprite together, back
extern ObjectList g_vertexShaderList;  // vertex shaders, back
extern ObjectList g_fontList;          // Font, back
extern ObjectList g_imageFileList;     // image files, back
extern ObjectList g_sceneList;         // scenes (never filled)
extern ObjectList g_primitiveList2;    // the second primitive list (never filled)
extern ObjectList g_effectFontList;    // effect fonts (never filled)
extern ObjectList g_sheetList;         // sheets (never filled)
