// The test kit's observer of the selection's suites: attached through ISelectionManager::AttachSelectionObserver,
// it keeps each set of changed suites the selection tells, as numbers, and checks the message and protocol.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/doc/ISelectionManager.h"
#include "host/om/UnownedObserver.h"

class ChangedSuitesLog final : public UnownedObserver {
public:
    void Update(ClassID change, ISubject* subject, InterfaceID protocol, void* changedBy) override
    {
        EXPECT_EQ(change, kSelectionAttributeChangedMessage);
        EXPECT_EQ(subject, nullptr);
        EXPECT_EQ(protocol, IID_ISELECTIONMANAGER);
        std::vector<uint32_t> suites;
        for (const InterfaceID id : *static_cast<const std::vector<InterfaceID>*>(changedBy)) suites.push_back(id.Get());
        heard.push_back(suites);
    }
    std::vector<std::vector<uint32_t>> heard;  // in the order told
};
