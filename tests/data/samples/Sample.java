package org.example.inventory;

import java.util.ArrayList;
import java.util.List;

/**
 * Keeps the items of one shelf.
 */
@SuppressWarnings("unused")
public final class Shelf implements Comparable<Shelf> {
    private static final int CAPACITY = 0x40;
    private final List<String> items = new ArrayList<>();
    private double weight = 12.5d;

    @Override
    public int compareTo(Shelf other) {
        return Integer.compare(items.size(), other.items.size());
    }

    public boolean add(String item, char grade) {
        if (item == null || items.size() >= CAPACITY) {
            throw new IllegalArgumentException("shelf \"full\" or no item");
        }
        // grade is 'A' to 'F'
        return grade >= 'A' && items.add(item);
    }
}
