// The particle pools' one list rule, shared by every particle engine (the
// effect units, the effect sets, the 2D effects): a pool's records sit on
// two doubly linked lists, the live particles in birth order and the free
// slots in the order they came back. A slot is taken from the free head and
// appended to the live tail; an ended particle leaves the live list and joins
// the free tail, so slots are reused first in, first out.
#pragma once

namespace effectlist {

// The two ends of one list.
template <class Node>
struct Ends {
  Node*& mpHead;
  Node*& mpTail;
};

// The head, off its list; null when the list is empty.
template <class Node>
Node* popFront(Ends<Node> list) {
  Node* p = list.mpHead;
  if (!p) return nullptr;
  list.mpHead = p->mpNext;
  if (list.mpHead)
    list.mpHead->mpPrev = nullptr;
  else
    list.mpTail = nullptr;
  return p;
}

template <class Node>
void pushBack(Ends<Node> list, Node* p) {
  p->mpPrev = list.mpTail;
  p->mpNext = nullptr;
  if (list.mpTail)
    list.mpTail->mpNext = p;
  else
    list.mpHead = p;
  list.mpTail = p;
}

// Off the live list, onto the free tail; answers the live record that
// followed it, so that a walk may go on.
template <class Node>
Node* retire(Ends<Node> live, Ends<Node> free, Node* p) {
  Node* next = p->mpNext;
  if (p->mpPrev)
    p->mpPrev->mpNext = next;
  else
    live.mpHead = next;
  if (next)
    next->mpPrev = p->mpPrev;
  else
    live.mpTail = p->mpPrev;
  pushBack(free, p);
  return next;
}

}  // namespace effectlist
