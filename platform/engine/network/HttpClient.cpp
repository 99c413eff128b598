/*
 * Runs queued requests over libcurl on one worker thread and brings the responses back to the main
 * thread. A job goes from send through the queue to run, which blocks in perform until the
 * transfer ends and then schedules deliver for the callbacks. The mutex guards only the queue and
 * the quit flag, so a request must not be changed between send and its callback. The worker passes
 * pointers on without retaining or releasing them.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <exception>

#include "engine/scene/Director.h"
#include "engine/base/Macros.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {

HttpClient* s_instance = nullptr;

// libcurl is C: nothing may be thrown through it. Out of memory ends the
// transfer as a write error instead.
size_t appendTo(char* data, size_t size, size_t count, void* out) noexcept {
    // Data may arrive in many pieces, so each is added at the end. Returning a count other than
    // the one offered makes libcurl abort the transfer.
    auto* buffer = static_cast<std::vector<char>*>(out);
    try {
        buffer->insert(buffer->end(), data, data + size * count);
    } catch (const std::exception&) {
        return 0;
    }
    return size * count;
}

}  // namespace

// ---- request and response ----

HttpRequest::~HttpRequest() {
    if (m_pTarget) m_pTarget->release();
}

void HttpRequest::setResponseCallback(Object* target, SEL_HttpResponse selector) {
    assignRetained(m_pTarget, target);
    m_pSelector = selector;
}

HttpResponse::HttpResponse(HttpRequest* request) : m_pRequest(request) {
    if (m_pRequest) m_pRequest->retain();
}

HttpResponse::~HttpResponse() {
    if (m_pRequest) m_pRequest->release();
}

// ---- client ----

HttpClient* HttpClient::getInstance() {
    if (!s_instance) {
        // Comes before the constructor, which starts the worker: the global set-up must be over
        // before a second thread uses libcurl.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        s_instance = new HttpClient();
    }
    return s_instance;
}

void HttpClient::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

HttpClient::HttpClient() {
    m_worker = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bQuit = true;
        // Emptied under the lock that sets the flag, so the worker cannot take another job. The
        // join may last until the running transfer ends or times out.
        dropped.swap(m_queue);
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
    for (Job& job : dropped) {
        job.request->release();
        job.scheduler->release();
    }
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Every count change happens here and in deliver, on the main thread.
    request->retain();
    // The scheduler is fixed here and kept alive by the job, so the worker never has to ask the
    // director for it.
    scheduler->retain();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue.push_back(Job{request, m_connectTimeout, m_readTimeout, scheduler});
    }
    m_wake.notify_one();
}

void HttpClient::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            // The condition covers both a wake-up without cause and a job queued before the wait
            // began.
            m_wake.wait(lock, [this] { return m_bQuit || !m_queue.empty(); });
            if (m_bQuit) return;
            job = m_queue.front();
            m_queue.pop_front();
        }
        // The response is filled here and handed over whole; the request's
        // reference travels with it and is dropped on the main thread.
        auto* response = new HttpResponse(nullptr);
        // Set past the constructor, which would retain on this thread. The response takes over the
        // reference from send, and its destructor gives it back.
        response->m_pRequest = job.request;
        // A failure of one request (memory running out included) is that
        // request's error, never the end of the process.
        try {
            perform(job.request, response, job.connectTimeout, job.readTimeout);
        } catch (const std::exception& e) {
            ENGINE_LOG("HttpClient: request to \"%s\" failed: %s", job.request->getUrl(), e.what());
            response->m_bSucceed = false;
            response->m_error = e.what();
        }
        Scheduler* scheduler = job.scheduler;
        scheduler->performInMainThread([response, scheduler] {
            // Looked up when the closure runs: if the client is gone by then, the response is
            // released without any callback.
            if (s_instance)
                s_instance->deliver(response);
            else
                response->release();
            scheduler->release();
        });
    }
}

void HttpClient::perform(HttpRequest* request, HttpResponse* response, int connectTimeout, int readTimeout) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        response->m_error = "curl_easy_init failed";
        return;
    }
    char error[CURL_ERROR_SIZE] = {0};
    struct curl_slist* headers = nullptr;
    for (const std::string& h : request->getHeaders()) headers = curl_slist_append(headers, h.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, request->getUrl());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    // Limits the whole transfer, connecting included: with 60 seconds, a connection that took 25
    // leaves 35 for the rest.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(readTimeout));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response->m_data);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response->m_header);
    if (request->getRequestType() == HttpRequest::Type::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy this data, so the request must outlive the transfer. The explicit
        // size lets the body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request->getRequestData().data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestData().size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    // A 404 answer also ends here, with success true and 404 as the code, so callers must check
    // both.
    if (code == CURLE_OK) {
        response->m_bSucceed = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response->m_lCode);
    } else {
        // The buffer starts zeroed; an empty one means libcurl gave no detail, and the general
        // text for the code is used.
        response->m_error = error[0] ? error : curl_easy_strerror(code);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

void HttpClient::deliver(HttpResponse* response) {
    HttpRequest* request = response->getHttpRequest();
    // When both callbacks are set both run, the selector first. The response is released
    // afterwards, so a callback that needs it later must retain it.
    if (request->m_pTarget && request->m_pSelector) (request->m_pTarget->*request->m_pSelector)(this, response);
    if (request->m_function) request->m_function(this, response);
    response->release();
}

}  // namespace engine
