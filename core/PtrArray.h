// A growable array of pointers that never owns what they point to.
#pragma once

class CVoidPtrArray {
public:
    CVoidPtrArray() = default;
    virtual ~CVoidPtrArray();
    CVoidPtrArray(const CVoidPtrArray&) = delete;
    CVoidPtrArray& operator=(const CVoidPtrArray&) = delete;

    // Inserts before index; an index outside 0..count appends. Returns the index used,
    // or -1 when the block cannot grow (the array is then unchanged).
    int InsertAt(int index, void* element);
    // Removes and returns the element at index, or null when the index is out of range.
    void* RemoveAt(int index);

    int count = 0;
    int capacity = 0;
    void** block = nullptr;
};

// The typed front end: one instance per element type, access only.
template <class T> class CPtrArray : public CVoidPtrArray {
public:
    int InsertAt(int index, T* element) { return CVoidPtrArray::InsertAt(index, element); }
    int Add(T* element) { return CVoidPtrArray::InsertAt(count, element); }
    T* RemoveAt(int index) { return static_cast<T*>(CVoidPtrArray::RemoveAt(index)); }
    T* GetAt(int index) const {
        return (index >= 0 && index < count) ? static_cast<T*>(block[index]) : nullptr;
    }
    T* operator[](int index) const { return static_cast<T*>(block[index]); }
    int GetCount() const { return count; }
};
