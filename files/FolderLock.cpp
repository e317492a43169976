/*
 * Ownership of the lock moves between objects: the source is left with kNone, so its destructor
 * releases nothing.
 */
#include "FolderLock.h"

#include <utility>

FolderLock::FolderLock(FolderLock&& other) noexcept : m_handle(std::exchange(other.m_handle, kNone)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_handle = std::exchange(other.m_handle, kNone);
    }
    return *this;
}

FolderLock::~FolderLock() { Release(); }
