// Members of sCollision that the queries, the position adjustment, the
// traversal and the tree walks add. Included inside the body of sCollision
// (geometry/collision/sCollision.h), so it holds declarations only.
// (No include guard: it is read exactly once, inside that class.)
