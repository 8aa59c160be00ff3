// A counted hold on one action, the action's counterpart of cResourceRef:
// setting takes the new reference before giving back the old one.
#pragma once

class cAction;

class cActionRef {
public:
  cActionRef() = default;
  ~cActionRef() { release(); }
  cActionRef(const cActionRef&) = delete;
  cActionRef& operator=(const cActionRef&) = delete;

  // Setting the holder to what it already holds keeps the action alive.
  cActionRef& set(cAction* action);
  // Gives back the held action through its own release and leaves the holder empty.
  void release();
  cAction* get() const { return mpAction; }

private:
  cAction* mpAction = nullptr;
};
