using System;
using System.Collections.Generic;

namespace Inventory
{
    #region Shelves
    /// <summary>Keeps the items of one shelf.</summary>
    public sealed class Shelf
    {
        private const int Capacity = 64;
        private readonly List<string> _items = new();

        public int Count => _items.Count;
        public decimal Price { get; set; } = 9.99m;

        public bool Add(string item)
        {
            if (item is null || _items.Count >= Capacity)
                throw new ArgumentException("shelf is full");
            /* keep the order
               of arrival */
            _items.Add(item);
            Console.WriteLine($"added {item} ({'x'})");
            return true;
        }
    }
    #endregion
}
