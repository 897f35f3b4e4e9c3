// Threads that an object owns, and a counter that they can share.
#pragma once

#include <pthread.h>

#include "esx-cli-plugin/common/sync.hpp"

namespace fcplugin {

/// A thread that is joined when its object is destroyed.
class NrxThread {
public:
    using Routine = void* (*)(void*);

    /// Runs `start` with `param`, or with this object when `param` is null.
    NrxThread(Routine start, void* param) { startThread(start, param != nullptr ? param : this); }
    NrxThread(const NrxThread&) = delete;
    NrxThread& operator=(const NrxThread&) = delete;
    virtual ~NrxThread();

    /// Lets the thread run on by itself. False when there is none.
    virtual bool Detach();
    virtual void PrintMemory(const char* prefix) const;

protected:
    /// For a class whose own members must be in place before the thread reads them.
    NrxThread() = default;
    void startThread(Routine start, void* param);
    bool hasThread() const { return m_hThread != 0; }
    void join();

private:
    pthread_t m_hThread = 0;
};

/// Runs a routine again and again until it is destroyed: first three seconds after its construction, then after each
/// pause of the interval.
class NrxLoopThread : public NrxThread {
public:
    NrxLoopThread(Routine function, void* param, unsigned intervalMillisec);
    /// Waits for a run that is under way.
    ~NrxLoopThread() override;

    bool Detach() override { return false; }
    void PrintMemory(const char* prefix) const override;

private:
    static void* ThreadStart(void* self);

    CEvent m_ThreadDone{false, true};      ///< the request to stop
    CEvent m_ThreadDoneResp{false, true};  ///< the loop's answer
    Routine m_pFunction;
    void* m_pParam;
    unsigned m_uIntervalMillisec;
};

/// An unsigned counter that wraps. All counters share one lock.
class NrxCounter {
public:
    explicit NrxCounter(unsigned initial) : m_uValue(initial) {}
    virtual ~NrxCounter() = default;

    /// These return the value after the change.
    unsigned Increment() { return add(1); }
    unsigned Decrement() { return add(-1); }
    unsigned GetCount() { return add(0); }
    void PrintMemory(const char* prefix) const;

private:
    unsigned add(int step);

    static CMutex m_Access;
    unsigned m_uValue;
};

}  // namespace fcplugin
