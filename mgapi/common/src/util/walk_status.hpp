// The one status that sums up a walk over ports.
#pragma once

namespace mgapi {

/// Folds the statuses of a walk over ports: the last one if it is a failure, else the first failure, so that a port
/// that failed is not hidden by a later one that succeeded.
class WalkStatus {
public:
    void add(int status) {
        last_ = status;
        if (firstFailure_ == 0) firstFailure_ = status;
    }
    /// A status that counts only when it is the last.
    void addSkipped(int status) { last_ = status; }
    int result() const { return last_ != 0 ? last_ : firstFailure_; }

private:
    int last_ = 0;
    int firstFailure_ = 0;
};

/// Folds the statuses of a walk over ports of which some may have nothing to do: the last port that failed decides,
/// so that no later port that succeeded or had nothing to do passes the failure off as the outcome; without a
/// failure, the last port's status stands, or `none` when the walk met no port.
class LastFailure {
public:
    explicit LastFailure(int none) : last_(none) {}
    void add(int status, bool failed) {
        last_ = status;
        if (failed) failure_ = status;
    }
    int result() const { return failure_ != 0 ? failure_ : last_; }

private:
    int last_;
    int failure_ = 0;
};

}  // namespace mgapi
