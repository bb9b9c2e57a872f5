// The object lists of a 3D world: intrusive lists of nodes that point at
// game objects. An ObjectList only links; an OwningObjectList owns its
// objects and deletes them with it.
#pragma once

#include <cstdint>

#include "core/list.h"

class GameObject;

struct ObjectNode : ListNode {
  GameObject* object = nullptr;

  ObjectNode() = default;
  explicit ObjectNode(GameObject* o) : object(o) {}
};

class ObjectList : public List {
 public:
  ObjectList() = default;
  virtual ~ObjectList();

  // Frees every node and leaves the objects alone.
  virtual void Clear();

  // Appends a node for object at the tail (a null object too: the walks
  // pass over such nodes). False only when no node could be allocated.
  bool Add(GameObject* object);
  // The first node that holds object, or null.
  ObjectNode* Find(const GameObject* object) const;
  // Unlinks a node of this list and frees it; its object is left alone.
  void FreeNode(ObjectNode* node);

  ObjectNode* First() const { return static_cast<ObjectNode*>(head); }
  ObjectNode* Last() const { return static_cast<ObjectNode*>(tail); }
  static ObjectNode* After(const ObjectNode* node) { return static_cast<ObjectNode*>(node->next); }
  static ObjectNode* Before(const ObjectNode* node) { return static_cast<ObjectNode*>(node->prev); }
};

class OwningObjectList : public ObjectList {
 public:
  OwningObjectList() = default;
  ~OwningObjectList() override;

  // Deletes every object, then its node. (Clear, inherited, frees only the
  // nodes: for objects that change hands.)
  virtual void ClearAndDelete();
};
