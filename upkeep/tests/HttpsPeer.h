#pragma once

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"

#include <string>
#include <vector>

// The https download peer (https_peer.py) on 127.0.0.1 with its CA made for
// the test run; see the script for its paths and fault knobs.
class CHttpsPeer
{
public:
    // Starts the peer; false when it does not listen within a few seconds.
    bool Start();

    // Puts a file where /files/NAME, /stall/P/NAME and /close/NAME serve it.
    void AddFile(const std::string& name, const std::string& content) const;
    std::string Url(const std::string& path) const;
    std::string CaFile() const { return m_tree.PathOf("peer/ca.pem"); }
    std::string OtherCaFile() const { return m_tree.PathOf("peer/other-ca.pem"); }
    // The paths asked for so far, in order.
    std::vector<std::string> Requests() const;

private:
    CTempTree m_tree;
    CTestChildProcess m_process;
    int m_port = 0;
};
