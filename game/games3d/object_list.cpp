/*
 * Links objects into lists through separately allocated nodes. Add appends, Find walks from the
 * head, and FreeNode unlinks a node before deleting it.
 */
#include "game/games3d/object_list.h"

#include <new>

#include "game/games3d/game_object.h"

ObjectList::~ObjectList() { ObjectList::Clear(); }

void ObjectList::Clear() { DeleteAll<ObjectNode>(); }

bool ObjectList::Add(GameObject* object) {
  auto* node = new (std::nothrow) ObjectNode(object);
  if (!node) return false;
  PushBack(node);
  return true;
}

ObjectNode* ObjectList::Find(const GameObject* object) const {
  for (ObjectNode* n = First(); n; n = After(n)) {
    if (n->object == object) return n;
  }
  return nullptr;
}

void ObjectList::FreeNode(ObjectNode* node) {
  if (!node) return;
  Remove(node);
  delete node;
}

OwningObjectList::~OwningObjectList() { OwningObjectList::ClearAndDelete(); }

void OwningObjectList::ClearAndDelete() {
  // PopFront takes the node off the list before its object dies, so the base destructor's Clear
  // then finds nothing left to free.
  while (ListNode* n = PopFront()) {
    auto* node = static_cast<ObjectNode*>(n);
    delete node->object;
    delete node;
  }
}
