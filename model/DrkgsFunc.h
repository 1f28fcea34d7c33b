#pragma once
// Runge-Kutta-Gill integration of a system of first-order ODEs over one
// interval, with the increment halved and doubled against an error bound by
// comparing one step of 2h with two steps of h.
//
// Every vector is indexed from 1 and has one element more than it needs;
// element 0 is never touched. Nothing is allocated: the caller owns all storage.

#include <array>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

using TVector = std::span<double>;

// A non-owning reference to a callable, cheap to pass and call; the callable
// must outlive the call that receives the reference.
template <typename Signature> class TRoutineRef;

template <typename R, typename... Args> class TRoutineRef<R(Args...)> {
public:
    // A plain routine, passed by name.
    TRoutineRef(R (*routine)(Args...)) // NOLINT: implicit on purpose
        : routine_(routine)
        , call_([](const TRoutineRef& self, Args... args) -> R {
            return self.routine_(std::forward<Args>(args)...);
        }) {}
    // Any other callable, such as a lambda that counts calls in a test.
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TRoutineRef> &&
             !std::is_convertible_v<F, R (*)(Args...)>) TRoutineRef(F&& f) // NOLINT: implicit on purpose
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f))))
        , call_([](const TRoutineRef& self, Args... args) -> R {
            return (*static_cast<std::remove_reference_t<F>*>(self.object_))(std::forward<Args>(args)...);
        }) {}
    R operator()(Args... args) const { return call_(*this, std::forward<Args>(args)...); }

private:
    union {
        R (*routine_)(Args...);
        void* object_;
    };
    R (*call_)(const TRoutineRef&, Args...);
};

// FCT(X, Y, DERY): the derivatives DERY(1..NDIM) at X and Y.
using TFct = TRoutineRef<void(double& X, TVector Y, TVector DERY)>;
// OUTP(X, Y, DERY, IHLF, NDIM, PRMT): shown each point of the solution; setting
// PRMT(5) non-zero stops the integration.
using TOutp = TRoutineRef<void(double& X, TVector Y, TVector DERY, int IHLF, int NDIM, TVector PRMT)>;
// AUX rows 1..8, each of NDIM + 1 elements; row 0 is unused.
using TAux = std::array<TVector, 9>;

// PRMT(1) start, (2) end, (3) initial and largest small increment, (4) error
// bound, (5) stop flag. On entry DERY holds the error weights. On return Y and
// DERY hold what the last OUTP call was given; the termination code (0..10
// halvings, 11 bound not met, 12 zero interval or increment, 13 increment
// pointing away from the end) reaches only OUTP, as its IHLF.
void Drkgs(TVector PRMT, TVector Y, TVector DERY, int NDIM, int IHLF, TFct FCT, TOutp OUTP, const TAux& AUX);
