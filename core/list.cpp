/*
 * Links and unlinks caller-made nodes, keeping head, tail and count in step; PopFront goes through
 * Remove.
 */
#include "core/list.h"

void List::PushBack(ListNode* node) {
  node->prev = tail;
  if (tail) {
    tail->next = node;
  } else {
    head = node;
  }
  tail = node;
  ++count;
}

ListNode* List::PopFront() {
  if (!head) return nullptr;
  return Remove(head);
}

ListNode* List::Remove(ListNode* node) {
  if (node->prev) {
    node->prev->next = node->next;
  } else {
    head = node->next;
  }
  if (node->next) {
    node->next->prev = node->prev;
  } else {
    tail = node->prev;
  }
  // Clearing comes last because the neighbours are reached through these links.
  node->Reset();
  --count;
  return node;
}
