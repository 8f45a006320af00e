/*
 * Starts the program with fork and execv, with its standard output and error sent into two pipes
 * whose reading ends the parent keeps. wait() first reads both pipes until each reaches end of
 * stream or the deadline passes. It then reaps the child with the time left, killing it when that
 * runs out. The destructor kills and reaps a child that wait() has not finished.
 */
#ifndef TESTS_SUPPORT_CHILDPROCESS_H
#define TESTS_SUPPORT_CHILDPROCESS_H

// Runs a program with arguments, collecting its standard output and error, within a time limit.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

class ChildProcess {
  public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args) {
        int out[2];
        int err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        std::vector<std::string> storage{program};
        storage.insert(storage.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : storage) {
            argv.push_back(&arg[0]);
        }
        argv.push_back(nullptr);
        // In the child, dup2 makes the pipes' writing ends its output and error; these copies lack
        // O_CLOEXEC and outlive execv. Exit status 127 reports a failed exec.
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        // The parent closed its writing ends just above, so reads reach end of stream once the
        // child closes its own.
        out_ = out[0];
        err_ = err[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        closeFd(out_);
        closeFd(err_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Collects the output until the program ends; false (and the program is killed) when it
    // has not ended within `ms` milliseconds.
    bool wait(int ms) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        // drain() sets a finished pipe to -1, and poll ignores negative descriptors, so the loop
        // runs until both are -1.
        while (out_ >= 0 || err_ >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (left <= 0) {
                break;
            }
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            // A timeout or an interrupted poll only rechecks the deadline.
            if (poll(fds, 2, int(left)) <= 0) {
                continue;
            }
            drain(fds[0], out_, stdout_);
            drain(fds[1], err_, stderr_);
        }
        // With ms = 1000 and both pipes closed at 300 ms, the status is checked every 5 ms until
        // 1000 ms, then the child is killed.
        while (Clock::now() < deadline) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                finished_ = true;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        finished_ = true;
        return false;
    }

    const std::string& out() const { return stdout_; }
    const std::string& err() const { return stderr_; }
    // A killed child has WIFEXITED false, so both of these report false.
    bool exitedWithFailure() const { return WIFEXITED(status_) && WEXITSTATUS(status_) != 0; }
    bool exitedWithSuccess() const { return WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

  private:
    static void closeFd(int& fd) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    // One read per ready event; a hangup or error also sets revents, and reading 0 or less closes
    // the descriptor.
    static void drain(const pollfd& p, int& fd, std::string& into) {
        if (p.revents == 0) {
            return;
        }
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n > 0) {
            into.append(buffer, std::size_t(n));
        } else {
            closeFd(fd);
        }
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    int status_ = 0;
    bool finished_ = false;
    std::string stdout_;
    std::string stderr_;
};

#endif  // TESTS_SUPPORT_CHILDPROCESS_H
