// Intrusive doubly linked list. The list never allocates: its users make the
// nodes (types derived from ListNode) and link them in.
#pragma once

#include <cstdint>

struct ListNode {
  ListNode* next = nullptr;
  ListNode* prev = nullptr;

  ListNode() = default;
  void Reset() { next = prev = nullptr; }
};

struct List {
  ListNode* head = nullptr;
  ListNode* tail = nullptr;
  int32_t count = 0;

  List() = default;
  List(const List&) = delete;
  List& operator=(const List&) = delete;

  int32_t Count() const { return count; }
  bool IsEmpty() const { return head == nullptr; }

  // Appends node, whose links must be clear.
  void PushBack(ListNode* node);
  // Unlinks and returns the first node (its links cleared), or null.
  ListNode* PopFront();
  // Unlinks a node that belongs to this list and returns it, links cleared.
  ListNode* Remove(ListNode* node);

  ListNode* Head() const { return head; }
  static ListNode* Next(const ListNode* node) { return node->next; }
  static ListNode* Prev(const ListNode* node) { return node->prev; }

  // Pops every node and deletes it as a Node, the type its user allocated
  // (named explicitly, since ListNode has no virtual destructor). A list
  // whose nodes own something releases that first.
  template <class Node>
  void DeleteAll() {
    while (ListNode* node = PopFront()) delete static_cast<Node*>(node);
  }
};
