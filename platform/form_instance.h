// Single-instance forms, created on first use.
//
// Instance<F>::Get() creates the form (hidden) when it does not exist and gives it back. A form
// that is destroyed (a form closed by its close box with Qt::WA_DeleteOnClose set) is forgotten,
// so the next Get() creates it afresh. Hiding a form keeps it and all it holds.
#pragma once

#include <QObject>
#include <QPointer>

namespace alpharange::platform {

template <class F>
class Instance {
  public:
    static F& Get() {
        if (!form_) form_ = new F();
        return *form_;
    }
    static bool Exists() { return !form_.isNull(); }
    static F* IfExists() { return form_.data(); }
    // Destroys the form now (tests, and ending the program).
    static void Discard() { delete form_.data(); }

  private:
    static inline QPointer<F> form_;
};

}  // namespace alpharange::platform
