// Stops with an error on line 5: the run answers status 1 and "broken.jsx:5: ..." on standard error.
var price = 12.5;
var quantity = 3;
var total = price * quantity;
var shop = undefinedShop.name;
total;
