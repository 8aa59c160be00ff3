// The AI toolkit's callbacks: an object and one of its member functions,
// called through a small thunk. A pair without an object or without a
// function counts as unset, and an unset callback is never called.
#pragma once

template <class Signature>
class cAICallback;

template <class R, class... A>
class cAICallback<R(A...)> {
public:
  using Func = R (*)(void* object, A... args);

  cAICallback() = default;
  // cAICallback<...>::bind<&Class::method>(object)
  template <auto Method, class C>
  static cAICallback bind(C* object) {
    cAICallback callback;
    callback.mpObject = object;
    callback.mpFunc = &thunk<Method, C>;
    return callback;
  }
  template <auto Method, class C>
  void set(C* object) {
    *this = bind<Method>(object);
  }
  void clear() { mpObject = nullptr, mpFunc = nullptr; }
  bool isSet() const { return mpObject && mpFunc; }
  R operator()(A... args) const { return mpFunc(mpObject, args...); }

  void* mpObject = nullptr;
  Func mpFunc = nullptr;

private:
  template <auto Method, class C>
  static R thunk(void* object, A... args) {
    return (static_cast<C*>(object)->*Method)(args...);
  }
};
