#include "esx-cli-plugin/common/thread.hpp"

#include <utility>

#include "esx-cli-plugin/common/debug_log.hpp"
#include "esx-cli-plugin/common/stopwatch.hpp"

namespace fcplugin {
namespace {

// Before its first run the loop pauses one second and then waits up to 2000 ms for a stop request. The two are merged
// into this one wait, which a stop request ends: a loop stopped in its first three seconds never runs its routine, and
// a stop during the first second is answered at once rather than when the pause is over.
constexpr unsigned kFirstRunDelayMillisec = 3000;

template <class Wait>
void TraceDestructor(const char* signature, Wait wait) {
    NrxTimer timer;
    timer.Start();
    NrxDebug::Print("ENTERING %s", signature);
    wait();
    NrxDebug::Print("RETURNING %s... elapsed %s", signature, timer.ElapsedTime());
}

}  // namespace

void NrxThread::startThread(Routine start, void* param) {
    if (pthread_create(&m_hThread, nullptr, start, param) != 0) m_hThread = 0;
}

void NrxThread::join() {
    if (hasThread()) pthread_join(std::exchange(m_hThread, 0), nullptr);
}

NrxThread::~NrxThread() {
    TraceDestructor("NrxThread::~NrxThread()", [this] { join(); });
}

bool NrxThread::Detach() {
    if (!hasThread()) return false;
    pthread_detach(std::exchange(m_hThread, 0));
    return true;
}

void NrxThread::PrintMemory(const char* prefix) const {
    MemoryDump(prefix, "NrxThread", *this).scalar("m_hThread", m_hThread);
}

NrxLoopThread::NrxLoopThread(Routine function, void* param, unsigned intervalMillisec)
    : m_pFunction(function), m_pParam(param), m_uIntervalMillisec(intervalMillisec) {
    startThread(ThreadStart, this);
}

NrxLoopThread::~NrxLoopThread() {
    TraceDestructor("NrxLoopThread::~NrxLoopThread()", [this] {
        m_ThreadDone.SetEvent();
        // Without a thread (it could not be started) nothing would ever answer, and an unlimited wait would hang.
        if (hasThread()) m_ThreadDoneResp.Lock(kInfinite);
    });
    // Joined here rather than in the base destructor, which runs after the events are gone: the thread may still be
    // inside the answer that it has just set.
    join();
}

void* NrxLoopThread::ThreadStart(void* self) {
    const FunctionTrace trace("NrxLoopThread::ThreadStart()");
    auto& loop = *static_cast<NrxLoopThread*>(self);
    void* result = nullptr;
    for (unsigned pause = kFirstRunDelayMillisec; !loop.m_ThreadDone.Lock(pause); pause = loop.m_uIntervalMillisec) {
        result = loop.m_pFunction(loop.m_pParam);
    }
    loop.m_ThreadDoneResp.SetEvent();
    return result;
}

void NrxLoopThread::PrintMemory(const char* prefix) const {
    const MemoryDump dump(prefix, "NrxLoopThread", *this);
    dump.field("m_ThreadDone", m_ThreadDone);
    dump.field("m_ThreadDoneResp", m_ThreadDoneResp);
    dump.field("m_pFunction", m_pFunction);
    dump.field("m_pParam", m_pParam);
    dump.scalar("m_uIntervalMillisec", m_uIntervalMillisec);
}

CMutex NrxCounter::m_Access;

unsigned NrxCounter::add(int step) {
    CSingleLock lock(&m_Access, false);
    lock.Lock(kInfinite);
    return m_uValue += static_cast<unsigned>(step);
}

void NrxCounter::PrintMemory(const char* prefix) const {
    MemoryDump(prefix, "NrxCounter", *this).scalar("m_uValue", m_uValue);
}

}  // namespace fcplugin
