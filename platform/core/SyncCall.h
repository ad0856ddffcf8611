#pragma once
#include <functional>

// Calls that a worker thread hands to the user-interface thread and waits for. The UI thread
// runs them when its event loop drains the queue, and also while it waits for a worker
// (WaitDraining), so a worker blocked in Synchronize can always finish.

// Runs call on the UI thread and returns when it has run; an exception it raises is raised
// again in the caller. Called on the UI thread, it runs the call at once.
void Synchronize(const std::function<void()>& call);

// Runs every call queued so far (UI thread only). Returns whether any ran.
bool DrainSyncCalls();

// Queues call for the UI thread's event loop and returns at once, from any thread, the UI
// thread included: the call runs later, never inside the caller. Only RunPostedCalls runs it,
// not a wait for a worker, so that a stop never finds itself inside such a call.
void PostCall(std::function<void()> call);
// Runs every call posted so far (UI thread only; the event loop calls it). An exception from a
// call passes on; the calls after it stay queued.
bool RunPostedCalls();

// Called, on the queuing thread, whenever a call is queued or posted: the application loop posts itself
// an event there that drains the queue.
void SetSyncCallWakeHook(std::function<void()> hook);

// The UI thread is the thread that started the program unless another one is named here.
void SetUiThread();
bool IsUiThread();

// On the UI thread: waits until done() holds, running queued calls meanwhile. done() is
// checked whenever a call is queued or WakeSyncCallWaiters is called, so a thread that ends
// calls WakeSyncCallWaiters after its state says so.
void WaitDraining(const std::function<bool()>& done);
void WakeSyncCallWaiters();
