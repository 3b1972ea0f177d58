-- Orders per customer in the last year.
CREATE TABLE IF NOT EXISTS orders (
    id          INTEGER PRIMARY KEY,
    customer_id INTEGER NOT NULL REFERENCES customers(id),
    total       DECIMAL(10, 2) DEFAULT 0.00,
    placed_at   TIMESTAMP NOT NULL,
    note        VARCHAR(200)
);

/* The report: customers with
   more than 5 orders. */
select c.name, count(*) as orders, sum(o.total) as spent
from customers c
join orders o on o.customer_id = c.id
where o.placed_at >= '2024-01-01' and c.name <> 'O''Brien'
group by c.name
having count(*) > 5
order by spent desc;

BEGIN
    UPDATE orders SET note = NULL WHERE total = 0;
END;
