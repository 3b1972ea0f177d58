package demo.shelf

/** A shelf that holds a limited number of items. */
@JvmInline
value class Capacity(val max: Int)

class Shelf(private val capacity: Capacity = Capacity(0x20)) {
    private val items = mutableListOf<String>()

    fun add(item: String): Boolean {
        if (items.size >= capacity.max) return false // full
        items += item
        return true
    }

    override fun toString() = """
        Shelf of ${items.size} items
        """.trimIndent()
}

fun main() {
    val shelf = Shelf()
    println(shelf.add("book") && 1.5f > 0)
}
