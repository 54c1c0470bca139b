// Spin-system descriptions for the tests: the values behind the pointer tables live in the
// object, which must outlive the instance it is added to.
#ifndef QUOR_TESTS_SPINSIM_SPIN_TEST_SYSTEMS_H
#define QUOR_TESTS_SPINSIM_SPIN_TEST_SYSTEMS_H

#include <deque>
#include <vector>

#include "quor/spinsim.h"
#include "spinsim/spin_system.h"

namespace quor_test {

// Builds spin-system descriptions from short lists of groups and offers helpers to walk the
// resulting trees and to close an instance. TestSystem owns the values and the pointer tables, J,
// D and Q then write through those tables, and the finished description is passed to
// ssAddSpinSystem. Symmetric pair tables are stored as a packed lower triangle with the diagonal,
// so (2, 0) and (0, 2) both map to entry 3 and (1, 1) to entry 2.
inline size_t PackedPair(size_t i, size_t j) {
  return i > j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i;
}

// The spin is stored doubled to stay an integer: 1 is spin 1/2, 2 is spin 1. The defaults let {1}
// stand for a single spin 1/2.
struct Group {
  unsigned twice_spin;
  unsigned multiplicity = 1;
  double shift = 0.0;
  unsigned species = 0;
  unsigned flags = 0;
};

class TestSystem {
 public:
  TestSystem(unsigned user_id, std::vector<Group> groups) : groups_(std::move(groups)) {
    const size_t n = groups_.size();
    flags_.resize(n);
    mult_.resize(n);
    twice_.resize(n);
    species_.resize(n);
    // Three groups need 3 * 4 / 2 = 6 entries; null marks those not yet filled.
    couplings_.assign(n * (n + 1) / 2, nullptr);
    for (size_t i = 0; i < n; ++i) {
      flags_[i] = groups_[i].flags;
      mult_[i] = groups_[i].multiplicity;
      twice_[i] = groups_[i].twice_spin;
      species_[i] = groups_[i].species;
      couplings_[PackedPair(i, i)] = Value(groups_[i].shift);
    }
    // Each remaining pair gets a zero of its own, so that setting one coupling later cannot change
    // another.
    for (size_t i = 0; i < couplings_.size(); ++i)
      if (!couplings_[i]) couplings_[i] = Value(0.0);
    d_.UserId = user_id;
    d_.IntensityScale = Value(1.0);
    d_.GroupCount = static_cast<u32>(n);
    // Taken after the last resize, since growing a vector can move its storage.
    d_.GroupFlags = flags_.data();
    d_.Multiplicities = mult_.data();
    d_.TwiceSpins = twice_.data();
    d_.Species = species_.data();
    d_.Couplings = couplings_.data();
  }
  // A copied description would still point into the arrays of the original.
  TestSystem(const TestSystem&) = delete;

  // The order of i and j does not matter; equal indices would overwrite the shift.
  TestSystem& J(size_t i, size_t j, double value) {
    *couplings_[PackedPair(i, j)] = value;
    return *this;
  }
  TestSystem& D(size_t i, size_t j, double value) {
    // Created on first use, so a system without dipolar couplings keeps a null table.
    if (dipolar_.empty()) {
      dipolar_.resize(couplings_.size());
      for (auto& p : dipolar_) p = Value(0.0);
      d_.DipolarCouplings = dipolar_.data();
    }
    *dipolar_[PackedPair(i, j)] = value;
    return *this;
  }
  TestSystem& Q(size_t i, double value) {
    if (quadratic_.empty()) {
      quadratic_.resize(groups_.size());
      for (auto& p : quadratic_) p = Value(0.0);
      d_.QuadraticTerms = quadratic_.data();
    }
    *quadratic_[i] = value;
    return *this;
  }
  double JValue(size_t i, size_t j) const { return *couplings_[PackedPair(i, j)]; }
  double DValue(size_t i, size_t j) const {
    return dipolar_.empty() ? 0.0 : *dipolar_[PackedPair(i, j)];
  }
  double QValue(size_t i) const { return quadratic_.empty() ? 0.0 : *quadratic_[i]; }

  SpinSystemDescription& description() { return d_; }
  const std::vector<Group>& groups() const { return groups_; }

 private:
  double* Value(double v) {
    values_.push_back(v);
    return &values_.back();
  }
  std::vector<Group> groups_;
  // A deque, because appending leaves pointers to earlier elements valid, which Value relies on.
  std::deque<double> values_;
  std::vector<u32> flags_, mult_, twice_, species_;
  std::vector<double*> couplings_, dipolar_, quadratic_;
  SpinSystemDescription d_{};
};

// Every system of an added system's tree, in pre-order.
inline std::vector<quor::cSpinSystem*> TreeOf(quor::cSpinSystem* root) {
  std::vector<quor::cSpinSystem*> nodes;
  // Bounded by root, so an inner system yields just its own subtree; a null root yields an empty
  // list.
  for (quor::cZqTreeNode* n = root; n; n = quor::cZqTreeNode::NextInSubtree(n, root))
    nodes.push_back(static_cast<quor::cSpinSystem*>(n));
  return nodes;
}

// Closes the instance at the end of a test.
struct InstanceGuard {
  SpinInstance* instance = nullptr;
  InstanceGuard() { instance = ssOpenInstance(nullptr); }
  ~InstanceGuard() { ssCloseInstance(&instance, nullptr); }
};

}  // namespace quor_test

#endif
